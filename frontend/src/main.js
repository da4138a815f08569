// Start-up of the page.
document.getElementById('app').textContent = 'Vantorel';
