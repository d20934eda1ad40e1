// The page's service worker: keeps one build's files so the game starts without a network. tools/web_site.py
// fills in the build's version and its files; a new build is a new worker with a cache of its own, which
// replaces the old one whole once it holds every file.
var VERSION = '@VERSION@';
var FILES = ['@FILES@'];

// One cache per edition (each edition's folder is a scope of its own) and build.
var PREFIX = 'house-escape ' + self.registration.scope + ' ';
var CACHE = PREFIX + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache: a half-updated host must not slip an old file into a new build.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf(PREFIX) === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin) return;
  // The page itself, however it was asked for (the folder, index.html, with the game's ?arg= arguments).
  var page = url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html';
  var key = page ? scope.pathname + 'index.html' : url.pathname;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: page });
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
