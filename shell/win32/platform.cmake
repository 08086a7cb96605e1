# The Windows program, cross-compiled: its resources (the icon, the manifest, the stored layout) are
# compiled by the cross toolchain's resource compiler.
enable_language(RC)
