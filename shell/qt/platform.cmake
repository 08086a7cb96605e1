# The Linux program over Qt 6 Widgets. Qt's code generators run only on the targets that need them:
# moc on the shell's library and on the window's tests (AUTOMOC, set on each); the resources are
# compiled by qt_add_resources, and there are no forms. qt_standard_project_setup() is left out, since
# it turns moc on for every target.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets)
