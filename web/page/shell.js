// The page as an app that starts with no network: the service worker
// (sw.js) keeps the site's files once the page has loaded. Where there is
// none (a plain file, a private window that refuses it), the page plays as
// it is and needs the server for the next game.
export function keepForOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  // After the load, so that the worker's copy of the files does not slow the first screen.
  const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, {once: true});
}
