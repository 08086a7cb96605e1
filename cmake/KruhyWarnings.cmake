# The compiler's warnings for the project's own code, as a target that each of its targets links
# PRIVATE, so that they reach neither the libraries it builds on nor the code of those who use it.
# Included by the program's project and by the fuzz targets' own (fuzz/).
add_library(kruhy_warnings INTERFACE)
target_compile_options(kruhy_warnings INTERFACE -Wall -Wextra -Wpedantic)
