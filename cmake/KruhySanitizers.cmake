# AddressSanitizer and UndefinedBehaviorSanitizer, as a target that is empty unless KRUHY_SANITIZE is
# on (the preset "sanitized"). The program's logic links it PUBLIC (modes/), so that everything built
# over the logic, the shells, the tests and every program's link, is built with the same sanitizers;
# a target that does not link the logic links it itself. -O1 is the usual level for the sanitizers:
# the soak runs several times faster than unoptimised, with the build type's assertions still on.
option(KRUHY_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
add_library(kruhy_sanitizers INTERFACE)
if(KRUHY_SANITIZE)
    target_compile_options(kruhy_sanitizers INTERFACE
        -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(kruhy_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
