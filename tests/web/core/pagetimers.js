// The page's periodic timers for the web shell's tests under node: each timer started is kept until it
// is stopped, numbered as the page numbers them, and none ticks by itself.
globalThis.kruhyPageTimers = new Map();
let kruhyNextPageTimer = 1;
globalThis.setInterval = (callback, interval) => {
    kruhyPageTimers.set(kruhyNextPageTimer, {callback, interval});
    return kruhyNextPageTimer++;
};
globalThis.clearInterval = id => {
    kruhyPageTimers.delete(id);
};
