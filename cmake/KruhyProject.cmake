# What every target of the project shares, included by the program's project and by the fuzz targets'
# own (fuzz/).
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# The compiler's warnings, for every C++ source of the project's own; the libraries it builds on come
# from the system's include folders, where the compiler gives none. (The resource compiler of the
# Windows build takes no such options.)
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wall> $<$<COMPILE_LANGUAGE:CXX>:-Wextra>
    $<$<COMPILE_LANGUAGE:CXX>:-Wpedantic>)
