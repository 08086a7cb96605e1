// The program's module, compiled as its bytes arrive: the page's head has asked for them already, and
// this fetch takes them from that request. The loader then only makes the instance. A server that does
// not send .wasm as application/wasm gets the module compiled from its whole file instead. The name is
// this build's module, written in by the build.
Module.kruhyCompiled = (() => {
    const file = () => fetch("__KRUHY_MODULE_FILE__", {credentials: "same-origin"});
    const whole = () => file().then(response => response.arrayBuffer()).then(bytes => WebAssembly.compile(bytes));
    return WebAssembly.compileStreaming ? WebAssembly.compileStreaming(file()).catch(whole) : whole();
})();

Module.instantiateWasm = (imports, receive) => {
    Module.kruhyCompiled.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
        .catch(reason => console.error("kruhy: " + reason));
    return {};
};

// The page's elements that the program knows, by number: the body first (control.cpp).
Module.kruhyElements = [document.body];
Module.kruhyText = new TextDecoder();
