// sw.js: keeps this build's files for play without a network; the next build's files replace them whole.
'use strict';
const kBuild = '@SITE_BUILD@';
const kFiles = [@SITE_FILES@];
const kCache = 'ropeguard-' + kBuild;

self.addEventListener('install', (event) => {
  // Revalidated, not taken from the HTTP cache as it is: the copy must be this build's bytes.
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((file) => new Request(file, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('ropeguard-') && name !== kCache).map((name) => caches.delete(name)))));
});

// The page asks a waiting copy to take over at a start, before the game's code loads.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  if (request.mode === 'navigate' && file === '') file = 'index.html';
  // The best score and anything else not of the site go to the network as they are.
  if (!kFiles.includes(file)) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(file))
    .then((kept) => kept || fetch(request)));
});
