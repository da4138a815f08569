// Test support library; header-only helpers live beside this file.
