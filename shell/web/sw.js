// The page's service worker: it keeps the page's files, so that the page starts without the network
// after its first load. While the server answers, each file comes from it and the kept copy is
// renewed, so a new build is seen at the next load; when it does not, the kept copy is served.
const store = "kruhy";
const files = ["./", "index.html", "kruhy.css", "kruhy.js", "kruhy.wasm", "kruhy.webmanifest",
               "icons/16.png", "icons/32.png", "icons/48.png", "icons/64.png", "icons/128.png", "icons/256.png"];
// The headers by which a server tells one version of a file from another.
const validators = ["etag", "last-modified", "content-length"];

self.addEventListener("install", event => {
    event.waitUntil(caches.open(store).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
    event.waitUntil(self.clients.claim());
});

// A file that the server marks with a validator is stored again only when the kept copy is another
// version, and then fetched once more for the store, so that the page's own response streams through
// untouched on every load where nothing changed.
async function renew(url, response) {
    const cache = await caches.open(store);
    const kept = await cache.match(url);
    if (kept && validators.every(name => kept.headers.get(name) === response.headers.get(name)))
        return;
    await cache.add(url);
}

self.addEventListener("fetch", event => {
    if (event.request.method !== "GET")
        return;
    event.respondWith(fetch(event.request).then(response => {
        if (!response.ok)
            return response;
        if (response.headers.has("etag") || response.headers.has("last-modified")) {
            event.waitUntil(renew(event.request.url, response).catch(() => {}));
        } else {
            // Without a validator, each load's response is stored, from a copy of it.
            const copy = response.clone();
            event.waitUntil(caches.open(store).then(cache => cache.put(event.request, copy)));
        }
        return response;
    }).catch(() => caches.match(event.request, {ignoreSearch: true}).then(kept => kept || Response.error())));
});
