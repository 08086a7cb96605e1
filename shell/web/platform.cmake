# The program in the browser, compiled to WebAssembly: these options reach every target, the logic
# and the shared layer included, so that all of it is compiled alike.

# Exceptions are the program's failures, so they are on, thrown and caught through JavaScript.
# WebAssembly's own exception handling (KRUHY_WASM_EXCEPTIONS=ON) gives a smaller program, but
# WebKit's first tier for WebAssembly, its in-place interpreter (WebKitGTK 2.50, Safari's engine),
# runs none of this program's handlers for it: an error thrown by a handler passes every catch and
# leaves the program uncaught, and the error dialog never opens.
option(KRUHY_WASM_EXCEPTIONS "Use WebAssembly's exception handling" OFF)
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
