// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page's own files, so that it opens and works with no network once it has loaded.
// web/assemble-site fills in the cache's name (the version and a digest of the files) and the
// list of files, from what it copied.

const CACHE = '@CACHE_NAME@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  // Each file fetched anew, not from the HTTP cache: the set must be this version's own.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(
    FILES.map((file) => new Request(file, { cache: 'reload' })))));
  // Where the browser can, it takes the page's files from this version's cache itself, without
  // starting this script for each: a visit from the cache waits on the worker once, for the
  // page, rather than once a file. A file missing from the cache still comes from the site.
  // Elsewhere, or where it refuses the route, the fetch handler below does the same.
  if (event.addRoutes) {
    event.waitUntil(event.addRoutes({
      condition: { not: { requestMode: 'navigate' } },
      source: { cacheName: CACHE },
    }).catch(() => {}));
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('gauntry-') && name !== CACHE) await caches.delete(name);
    }
  })());
});

// A new version waits for the page to ask: the page asks only while no ROM is open, so that
// the reload this needs never throws away edits.
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true })
      || (request.mode === 'navigate' ? await cache.match('./') : undefined);
    return kept || fetch(request);
  })());
});
