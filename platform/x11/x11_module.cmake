# The X11 backend as a module beside the executable (cmake/backend_module.cmake), so the
# launcher and the self-test start without Xlib, libxkbcommon, libatspi, GLib or libdbus.
# The code that talks to the desktop's buses (libatspi, GLib, libdbus and what they pull
# in: half of the backend's libraries) is a second module, quillaven-helper-x11-bus.so,
# which the first loads when a call first needs a bus (platform/x11/bus/); see below.
file(GLOB x11_module_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/*.cpp)
file(GLOB x11_bus_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/bus/*.cpp)
list(FILTER x11_module_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER x11_bus_sources EXCLUDE REGEX "_test\\.cpp$")
qh_backend_module(quillaven-helper-x11 ${x11_module_sources})
# The backend's libraries are those the quillaven library was given, whoever added them.
get_target_property(x11_module_libraries qh_backend INTERFACE_LINK_LIBRARIES)
list(REMOVE_ITEM x11_module_libraries qh_platform PkgConfig::X11_ATSPI PkgConfig::X11_SYSTEM_BUS)
# The module links Xlib and xcb only, which every mode that loads it calls. The libraries of
# the extensions and of the keyboard it opens itself, on the first call that needs one
# (x11_input_libraries.cpp: libXi, libXtst, libXss, libxkbcommon, libxkbcommon-x11;
# x11_extension_libraries.cpp: libXcomposite, libXdamage, libXfixes, libXext, libxcb-res),
# so that status and a point request map none of them: it takes their headers, and the
# extensions' protocol headers for asking the server about them itself.
list(REMOVE_ITEM x11_module_libraries PkgConfig::X11_BACKEND PkgConfig::X11_KEYBOARD PkgConfig::X11_XCB)
pkg_check_modules(X11_MODULE_LINKED REQUIRED IMPORTED_TARGET x11 x11-xcb xcb)
pkg_check_modules(X11_OPENED_LIBRARIES REQUIRED IMPORTED_TARGET xi xtst xscrnsaver xkbcommon xkbcommon-x11
                  xcomposite xdamage xfixes xext xcb-res inputproto compositeproto xextproto)
list(APPEND x11_module_libraries PkgConfig::X11_MODULE_LINKED nlohmann_json::nlohmann_json Threads::Threads)
target_include_directories(quillaven-helper-x11 SYSTEM PRIVATE
                           $<TARGET_PROPERTY:PkgConfig::X11_OPENED_LIBRARIES,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(quillaven-helper-x11 PRIVATE
                       $<TARGET_PROPERTY:PkgConfig::X11_OPENED_LIBRARIES,INTERFACE_COMPILE_OPTIONS>)
target_link_libraries(quillaven-helper-x11 PRIVATE ${x11_module_libraries} ${CMAKE_DL_LIBS})

# The bus module: built as the first, and like it taking the tool's own code from the
# executable; the few functions of the X11 module it calls it is handed as it loads.
qh_backend_module(quillaven-helper-x11-bus ${x11_bus_sources})
target_link_libraries(quillaven-helper-x11-bus PRIVATE nlohmann_json::nlohmann_json PkgConfig::X11_BACKEND
                      PkgConfig::X11_MODULE_LINKED PkgConfig::X11_ATSPI PkgConfig::X11_SYSTEM_BUS)

# The light image has a backend of its own (platform/x11/light/); the modes that need the
# module run in the backend image.
add_executable(quillaven-helper-backend app/main.cpp app/images/light_modes.cpp)
add_dependencies(quillaven-helper quillaven-helper-backend)
install(TARGETS quillaven-helper-backend RUNTIME DESTINATION ${QUILLAVEN_MODULE_DIR})
qh_link_runtime_statically(quillaven-helper-backend)
set(QH_BACKEND_IMAGE quillaven-helper-backend)
qh_executable_loads_backend(X11 quillaven-helper-x11 quillaven-helper-x11-bus)
include(platform/x11/light/x11_light.cmake)
