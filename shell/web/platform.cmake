# The program in the browser, compiled to WebAssembly: these options reach every target, the logic
# and the shared layer included, so that all of it is compiled alike.

# Exceptions are the program's failures, so they are on: WebAssembly's own exception handling,
# which every browser of the last years runs and which gives a smaller and faster program than
# emscripten's emulation through JavaScript (KRUHY_WASM_EXCEPTIONS=OFF builds that instead).
option(KRUHY_WASM_EXCEPTIONS "Use WebAssembly's exception handling" ON)
if(KRUHY_WASM_EXCEPTIONS)
    add_compile_options(-fwasm-exceptions)
    add_link_options(-fwasm-exceptions)
else()
    add_compile_options(-fexceptions)
    add_link_options(-fexceptions)
endif()
# WebAssembly's vector instructions, which every browser of the last years runs: the fills of the
# surface and its copy for the page take a quarter of the time, which the start-up feels most,
# while the browser still runs its first, quickly compiled code.
option(KRUHY_WASM_SIMD "Use WebAssembly's vector instructions" ON)
if(KRUHY_WASM_SIMD)
    add_compile_options(-msimd128)
endif()
