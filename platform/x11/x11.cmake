# The X11 backend's libraries, from Debian's development packages: Xlib, XInput2, the
# Composite, Damage, XFixes, shared-memory, XTest and screen-saver extensions.
pkg_check_modules(X11_BACKEND REQUIRED IMPORTED_TARGET x11 xi xcomposite xdamage xfixes xext xtst xscrnsaver)
target_link_libraries(quillaven PUBLIC PkgConfig::X11_BACKEND)
# Accessibility: the desktop's AT-SPI bus, through libatspi.
pkg_check_modules(X11_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0)
target_link_libraries(quillaven PUBLIC PkgConfig::X11_ATSPI)
