# Building for the browser with Debian's emscripten (make web): the program's logic and the shared
# shell layer compiled to WebAssembly, with the web shell over them.

# Debian's emscripten runs its JavaScript tools with the system's node, which may be one that does not
# look in Debian's own module folder, where the tools' modules (acorn among them) are installed. The
# compiler and the linker are started with that folder named, and so are the checks made while
# configuring.
set(KRUHY_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} ${KRUHY_NODE_PATH})
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${KRUHY_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${KRUHY_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${KRUHY_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${KRUHY_NODE_PATH})

# The tests built for node run under node itself. Node 20 fetches the .wasm file with its own fetch,
# which takes no file path; without it, the generated loader reads the file from the disk.
find_program(KRUHY_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KRUHY_NODE};--no-experimental-fetch CACHE STRING
    "How the tests built for node are run" FORCE)

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
