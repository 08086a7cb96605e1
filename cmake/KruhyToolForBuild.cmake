# kruhy_tool_for_build(NAME SOURCE_DIR): a program that runs during a cross build (the Windows build,
# the browser's), built with the build machine's own compiler from SOURCE_DIR, a project of its own in
# tools/. Sets NAME_command to the program's file, and NAME_depends to what a command that runs it
# depends on: its build, and its file, so that a changed program runs again.
include(ExternalProject)
function(kruhy_tool_for_build name source)
    set(program ${CMAKE_CURRENT_BINARY_DIR}/${name}/${name})
    ExternalProject_Add(${name}_for_build
        SOURCE_DIR ${source}
        BINARY_DIR ${CMAKE_CURRENT_BINARY_DIR}/${name}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
        BUILD_BYPRODUCTS ${program}
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON)
    set(${name}_command ${program} PARENT_SCOPE)
    set(${name}_depends ${name}_for_build ${program} PARENT_SCOPE)
endfunction()
