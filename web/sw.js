// The page offline: its assets are kept in a cache, from its first visit
// and again as each comes, and served from there when the network cannot
// serve them. The network is
// asked first, so that a new build is always the one shown when it can be.
const cacheName = 'tabfunc';

// Everything the page needs, cached when the worker is installed, so that
// the page opens offline after its first visit.
const assets = ['./', 'index.html', 'style.css', 'uPlot.min.css', 'uPlot.iife.min.js', 'run_files.js', 'store.js', 'zip.js', 'console.js',
  'picture.js', 'app.js', 'chunked_files.js', 'console_feed.js', 'worker.js', 'tabfunc-web.js', 'tabfunc-web.wasm'];

self.addEventListener('install', (event) => {
  self.skipWaiting();
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(assets)));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(cacheName).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request).then((cached) => cached || Response.error())),
  );
});
