// The service worker: keeps the site's files so that a game starts with no
// network once the page has been visited, and serves each page load whole
// from one release. scripts/web.sh writes in the release (a hash of the
// site's files, which names its cache) and the list of files.
const RELEASE = '@RELEASE@';
const FILES = ['@FILES@'];
const CACHE = `vorskala-${RELEASE}`;
const LATEST = 'vorskala-latest';  // names the newest release whose files are all kept
const CHECK_MS = 4000;             // how long a visit looks for a new release before playing the kept one

// A release's files, fetched afresh (revalidated, never an old copy from the
// HTTP cache) into a cache of its own; once all are there it is the latest,
// and older releases go.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(FILES.map((f) => new Request(f, {cache: 'no-cache'})));
    await (await caches.open(LATEST)).put('release', new Response(CACHE));
    for (const name of await caches.keys())
      if (name.startsWith('vorskala-') && name !== CACHE && name !== LATEST) await caches.delete(name);
  })());
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function latest() {
  const r = await (await caches.open(LATEST)).match('release');
  return r ? r.text() : null;
}

// The release the server has now, from this worker's script (a few hundred
// bytes compressed); null with no network.
async function serverRelease() {
  try {
    const script = await fetch(self.location.href, {cache: 'no-cache', signal: AbortSignal.timeout(CHECK_MS)});
    const m = script.ok && /const RELEASE = '([0-9a-z]+)'/.exec(await script.text());
    return m ? `vorskala-${m[1]}` : null;
  } catch {
    return null;  // offline, or the server gone: play what is kept
  }
}

// Pages loading while their release is not kept yet: they load everything
// from the server, so that nothing of an older release mixes in.
const fromServer = new Set();

async function kept(release, request) {
  if (!release) return null;
  const url = new URL(request.url), scope = new URL(self.registration.scope);
  if (request.mode === 'navigate' && url.pathname === scope.pathname) url.pathname += 'index.html';
  url.search = '';
  return (await caches.open(release)).match(url.href);
}

self.addEventListener('fetch', (event) => {
  const {request} = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    let release = await latest();
    if (request.mode === 'navigate') {
      const now = await serverRelease();
      if (now && now !== release) {
        // A new release: the page comes from the server whole while its
        // worker keeps the new files for the next visit.
        self.registration.update().catch(() => {});
        if (event.resultingClientId) fromServer.add(event.resultingClientId);
        release = null;
      }
    } else if (fromServer.has(event.clientId)) {
      release = null;
    }
    // What a page gets from the server is revalidated: a host that lets
    // files be cached must not hand a new release's page the old files.
    return (await kept(release, request)) || fetch(request, release ? undefined : {cache: 'no-cache'});
  })());
});
