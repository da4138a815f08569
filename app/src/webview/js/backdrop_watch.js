// Tells the shell whether the page shows an element with a backdrop filter, which only the
// composited renderer draws; it reports each change, the first answer once the page has loaded.
(() => {
  const channel = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers.vantorelCompositing;
  if (!channel) return;

  const filtered = (decl) => ['backdrop-filter', '-webkit-backdrop-filter'].some((name) => {
    const value = decl.getPropertyValue(name);
    return value !== '' && value !== 'none';
  });

  // Selectors of the style rules that set a backdrop filter, nested rules included.
  const collect = (rules, out) => {
    for (const rule of rules) {
      if (rule.style && rule.selectorText && filtered(rule.style)) out.push(rule.selectorText);
      if (rule.cssRules) collect(rule.cssRules, out);
    }
  };
  const selectors = () => {
    const out = ['[style*="backdrop-filter"]'];
    for (const sheet of document.styleSheets) {
      try {
        collect(sheet.cssRules, out);
      } catch {
        // A sheet of another origin keeps its rules to itself.
      }
    }
    return out.join(',');
  };

  // The page's style sheets are fixed once it has loaded: their selectors are read once.
  let watched = '';
  const shown = () => {
    for (const el of document.querySelectorAll(watched)) {
      if (el.getClientRects().length > 0 && filtered(getComputedStyle(el))) return true;
    }
    return false;
  };

  let reported = null;
  const check = () => {
    const now = shown();
    if (now === reported) return;
    reported = now;
    channel.postMessage(now);
  };

  const start = () => {
    watched = selectors();
    new MutationObserver(check).observe(document.documentElement, {
      subtree: true, childList: true, attributes: true,
      attributeFilter: ['class', 'style', 'hidden', 'open'],
    });
    check();
  };
  if (document.readyState === 'complete') start();
  else window.addEventListener('load', start, { once: true });
})();
