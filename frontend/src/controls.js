// The title, the About overlay's Close button, the DSN header, and the About version line.
function toggleOnClick(id, targetId, cls) {
  document.getElementById(id)?.addEventListener('click', () => {
    document.getElementById(targetId)?.classList.toggle(cls);
  });
}

function fillVersion(line) {
  import('./framework/app.js')
    .then(({ getVersion }) => getVersion())
    .then(
      (version) => {
        line.textContent = `v${version}`;
      },
      () => {
        line.textContent = 'dev';
      },
    );
}

export function wireControls() {
  document.getElementById('about-close')?.addEventListener('click', () => {
    document.getElementById('about-overlay')?.classList.add('hidden');
  });
  toggleOnClick('app-title', 'about-overlay', 'hidden');
  toggleOnClick('dsn-toggle', 'dsn-drawer', 'collapsed');
  const line = document.getElementById('about-version');
  if (line) fillVersion(line);
}
