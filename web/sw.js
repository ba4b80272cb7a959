// sw.js -- the page's offline worker: it keeps one build's files whole (the build's token is its
// own query, sw.js?TOKEN, as web/stamp_site.py gives it) and lets that build play with the
// network off. A new build's page registers a new worker, which takes the old one's place and
// drops its files once it has stored all of its own.

var BUILD = self.location.search.slice(1);
var CACHE_PREFIX = 'orbitshard-';
var CACHE = CACHE_PREFIX + BUILD;
var PAGE = 'index.html';
// The game's files carry the token, so the browser's cache may give them as the page just
// loaded them; the manifest is asked of the server again. The icons are the installing
// browser's business, and no part of play.
var GAME_FILES = ['index.js?' + BUILD, 'index.wasm?' + BUILD, 'index.data?' + BUILD];
var PAGE_FILES = ['manifest.webmanifest?' + BUILD];

// The page stored is the one of this build, never a newer one already on the server.
function storePage(cache) {
  return fetch(PAGE, {cache: 'no-cache'}).then(function (response) {
    return response.clone().text().then(function (text) {
      if (!response.ok || text.indexOf("var ORBITSHARD_BUILD = '" + BUILD + "';") < 0) {
        throw new Error('the page on the server is not build ' + BUILD);
      }
      return cache.put(PAGE, response);
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    function store(file, mode) {
      return fetch(file, {cache: mode}).then(function (response) {
        if (!response.ok) {
          throw new Error(file + ': ' + response.status);
        }
        return cache.put(file, response);
      });
    }
    return Promise.all([storePage(cache)].concat(GAME_FILES.map(function (file) {
      return store(file, 'default');
    }), PAGE_FILES.map(function (file) {
      return store(file, 'no-cache');
    })));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(CACHE_PREFIX) === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

// The page as the server has it now, asked again past the browser's cache, so that a new build
// starts at the next load; where it redirects, the browser's own request follows it.
function currentPage(request) {
  return fetch(request.url, {cache: 'no-cache', credentials: 'same-origin'}).then(function (page) {
    return page.redirected ? fetch(request) : page;
  });
}

// The page from the network while there is one, else the stored page; every other file as
// stored, where it is, by its whole address and token.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') {
    return;
  }
  if (request.mode === 'navigate') {
    event.respondWith(currentPage(request).catch(function () {
      return caches.match(PAGE, {cacheName: CACHE}).then(function (page) {
        return page || Response.error();
      });
    }));
    return;
  }
  // (Looked up by name: opening a newer build's dropped store would make it again.)
  event.respondWith(caches.match(request, {cacheName: CACHE}).then(function (stored) {
    return stored || fetch(request);
  }));
});
