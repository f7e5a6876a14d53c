# The X11 backend: the X11 module's code (platform/x11/) and the bus module's
# (platform/x11/bus/), linked into one layer for the test programs. Each module has one
# file of its own: the X11 module's loader of the bus module (x11_bus_loader.cpp), the bus
# module's entry (x11_bus_module.cpp). A program that links the whole backend in reaches
# the backend and the bus code directly instead (platform/x11/linked/).
qh_layer(qh_backend FOLDERS platform/x11 platform/x11/bus platform/x11/linked USES qh_platform)
get_target_property(x11_linked_sources qh_backend SOURCES)
list(FILTER x11_linked_sources EXCLUDE REGEX "/(x11_bus_loader|x11_bus_module)\\.cpp$")
set_property(TARGET qh_backend PROPERTY SOURCES ${x11_linked_sources})
# The light image's judge of installed libraries (platform/x11/light/), here for its unit test.
set(x11_installed_libraries ${PROJECT_SOURCE_DIR}/platform/x11/light/x11_installed_libraries.cpp)
target_sources(qh_backend PRIVATE ${x11_installed_libraries})
set_property(SOURCE ${x11_installed_libraries} APPEND PROPERTY
             COMPILE_DEFINITIONS QH_LIBRARY_ARCHITECTURE="${CMAKE_LIBRARY_ARCHITECTURE}")
list(APPEND unit_test_sources ${PROJECT_SOURCE_DIR}/platform/x11/light/x11_installed_libraries_test.cpp)

# The X11 backend's libraries, from Debian's development packages: Xlib, XInput2, the
# Composite, Damage, XFixes, shared-memory, XTest and screen-saver extensions.
pkg_check_modules(X11_BACKEND REQUIRED IMPORTED_TARGET x11 xi xcomposite xdamage xfixes xext xtst xscrnsaver)
target_link_libraries(qh_backend PUBLIC PkgConfig::X11_BACKEND)
# The keyboard layout: the server's XKB keymap through libxkbcommon, dead keys through its
# compose tables.
pkg_check_modules(X11_KEYBOARD REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11 xcb)
target_link_libraries(qh_backend PUBLIC PkgConfig::X11_KEYBOARD)
# Accessibility: the desktop's AT-SPI bus, through libatspi.
pkg_check_modules(X11_ATSPI REQUIRED IMPORTED_TARGET atspi-2 gobject-2.0)
target_link_libraries(qh_backend PUBLIC PkgConfig::X11_ATSPI)
# The login session's state: the desktop's session service on the system bus, through libdbus.
pkg_check_modules(X11_SYSTEM_BUS REQUIRED IMPORTED_TARGET dbus-1)
target_link_libraries(qh_backend PUBLIC PkgConfig::X11_SYSTEM_BUS)
# Requests sent in batches, their replies collected afterwards: Xlib's connection through xcb;
# the X-Resource extension's requests (a window's process when the window names none).
pkg_check_modules(X11_XCB REQUIRED IMPORTED_TARGET x11-xcb xcb xcb-res)
target_link_libraries(qh_backend PUBLIC PkgConfig::X11_XCB)
