// The page's timers for the web shell's tests under node: each timeout started is kept until it is
// cleared, numbered as the page numbers them, and none fires by itself.
globalThis.kruhyPageTimers = new Map();
let kruhyNextPageTimer = 1;
globalThis.setTimeout = (callback, delay) => {
    kruhyPageTimers.set(kruhyNextPageTimer, {callback, delay});
    return kruhyNextPageTimer++;
};
globalThis.clearTimeout = id => {
    kruhyPageTimers.delete(id);
};
