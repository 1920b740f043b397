// Keeps every file of the site in the browser, so that after one visit the page opens, loads
// drawings, prints and saves without the network. The build writes the cache's name from the
// contents of the site's files: a changed site is a new cache, and the old one goes when the
// new worker takes over.
'use strict';

const Version = '@CACHE_VERSION@';
const Files = [@SITE_FILES@];

// Copies of the site under different paths of one origin share the cache storage: each keeps
// to caches named after its own scope.
const Prefix = `madorin ${self.registration.scope} `;
const CacheName = Prefix + Version;

self.addEventListener('install', (Event) => {
  // Past the HTTP cache: a new version must not be filled with the old version's files.
  Event.waitUntil(caches.open(CacheName).then((Cache) =>
    Cache.addAll(Files.map((File) => new Request(File, { cache: 'reload' })))));
});

self.addEventListener('activate', (Event) => {
  Event.waitUntil(caches.keys().then((Names) => Promise.all(
    Names.filter((Name) => Name.startsWith(Prefix) && Name !== CacheName).map((Name) => caches.delete(Name)))));
});

self.addEventListener('fetch', (Event) => {
  if (Event.request.method !== 'GET') return;
  Event.respondWith(caches.open(CacheName).then((Cache) =>
    Cache.match(Event.request, { ignoreSearch: true }).then((Hit) => Hit || fetch(Event.request))));
});
