// Display-free parts of the desktop shell.
