// The page's service worker: it keeps the page's files, so that the page starts without the network
// after its first load. While the server answers, each file comes from it and the kept copy is
// renewed, so a new build is seen at the next load; when it does not, the kept copy is served.
const store = "kruhy";
const files = ["./", "index.html", "kruhy.css", "kruhy.js", "kruhy.wasm", "kruhy.webmanifest",
               "icons/16.png", "icons/32.png", "icons/48.png", "icons/64.png", "icons/128.png", "icons/256.png"];

self.addEventListener("install", event => {
    event.waitUntil(caches.open(store).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", event => {
    if (event.request.method !== "GET")
        return;
    event.respondWith(fetch(event.request).then(response => {
        if (response.ok) {
            const copy = response.clone();
            event.waitUntil(caches.open(store).then(cache => cache.put(event.request, copy)));
        }
        return response;
    }).catch(() => caches.match(event.request, {ignoreSearch: true}).then(kept => kept || Response.error())));
});
