# The X11 backend as a module beside the executable, loaded by the first call of a platform
# accessor (platform/x11/module/x11_module_loader.cpp). The executable keeps only the
# libraries its own code calls (--as-needed), so the launcher and the self-test start
# without Xlib, libxkbcommon, libatspi, GLib or libdbus. The test programs link the backend
# in, through the quillaven library, as before.
# The code that talks to the desktop's buses (libatspi, GLib, libdbus and what they pull
# in: half of the backend's libraries) is a second module, quillaven-helper-x11-bus.so,
# which the first loads when a call first needs a bus (platform/x11/bus/); see below.
set(x11_bus_sources ${backend_sources})
list(FILTER x11_bus_sources INCLUDE REGEX "/x11_(atspi_[a-z_]+|system_bus|login_session|bus_services)\\.cpp$")
set(x11_module_sources ${backend_sources})
list(REMOVE_ITEM x11_module_sources ${x11_bus_sources} ${PROJECT_SOURCE_DIR}/platform/x11/x11_bus_linked.cpp)
add_library(quillaven-helper-x11 MODULE ${x11_module_sources} ${PROJECT_SOURCE_DIR}/platform/x11/bus/x11_bus_loader.cpp)
set_target_properties(quillaven-helper-x11 PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillaven-helper-x11 PRIVATE ${PROJECT_SOURCE_DIR})
# The backend's libraries are those the quillaven library was given, whoever added them;
# the tool's own code (the process-end hooks, the pointer glyph …) it takes from the
# executable, which exports it, so that both share one copy of its state.
get_target_property(x11_module_libraries quillaven INTERFACE_LINK_LIBRARIES)
list(REMOVE_ITEM x11_module_libraries qh_third_party PkgConfig::X11_ATSPI PkgConfig::X11_SYSTEM_BUS)
# The input libraries (libXi, libXtst, libXss, libxkbcommon, libxkbcommon-x11) the module
# opens itself, on the first call that needs one (x11_input_libraries.cpp): it takes their
# headers, not the libraries, and links the rest of the X11 packages.
list(REMOVE_ITEM x11_module_libraries PkgConfig::X11_BACKEND PkgConfig::X11_KEYBOARD)
pkg_check_modules(X11_MODULE_LINKED REQUIRED IMPORTED_TARGET x11 xcomposite xdamage xfixes xext xcb)
pkg_check_modules(X11_INPUT_LIBRARIES REQUIRED IMPORTED_TARGET xi xtst xscrnsaver xkbcommon xkbcommon-x11)
list(APPEND x11_module_libraries PkgConfig::X11_MODULE_LINKED)
target_include_directories(quillaven-helper-x11 SYSTEM PRIVATE
                           $<TARGET_PROPERTY:PkgConfig::X11_INPUT_LIBRARIES,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(quillaven-helper-x11 PRIVATE
                       $<TARGET_PROPERTY:PkgConfig::X11_INPUT_LIBRARIES,INTERFACE_COMPILE_OPTIONS>)
target_link_libraries(quillaven-helper-x11 PRIVATE ${x11_module_libraries})
# -Bsymbolic: the module's own accessors must not be bound to the executable's loader
# versions of the same names. Its private copy of the C++ runtime stays private.
target_link_options(quillaven-helper-x11 PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
qh_link_runtime_statically(quillaven-helper-x11)

# All of the tool's own code goes into the executable, as objects rather than from the
# archive: the module may call functions that no mode of the executable calls itself.
target_sources(quillaven-helper PRIVATE ${PROJECT_SOURCE_DIR}/platform/x11/module/x11_module_loader.cpp
               $<FILTER:$<TARGET_OBJECTS:quillaven>,EXCLUDE,/platform/x11/>)
# The executable exports only what the module takes from it: the tool's own functions
# (namespace qh), ICU's strings and the C++ runtime's pure-virtual handler. Exporting every
# symbol instead put 6,000 names before every lookup of every library the module loads.
target_link_options(quillaven-helper PRIVATE -Wl,--as-needed "LINKER:--export-dynamic-symbol=*N2qh*"
                    "LINKER:--export-dynamic-symbol=*icu_[0-9]*UnicodeString*"
                    "LINKER:--export-dynamic-symbol=__cxa_pure_virtual")
add_dependencies(quillaven-helper quillaven-helper-x11)
install(TARGETS quillaven-helper RUNTIME DESTINATION bin)
install(TARGETS quillaven-helper-x11 LIBRARY DESTINATION bin)
# Const member functions mangle as "NK2qh…", which the pattern above does not match.
target_link_options(quillaven-helper PRIVATE "LINKER:--export-dynamic-symbol=*NK2qh*")

# The bus module: built as the first, and like it taking the tool's own code from the
# executable; the few functions of the X11 module it calls it is handed as it loads.
add_library(quillaven-helper-x11-bus MODULE ${x11_bus_sources} ${PROJECT_SOURCE_DIR}/platform/x11/bus/x11_bus_module.cpp)
set_target_properties(quillaven-helper-x11-bus PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillaven-helper-x11-bus PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quillaven-helper-x11-bus PRIVATE nlohmann_json::nlohmann_json PkgConfig::X11_BACKEND
                      PkgConfig::X11_ATSPI PkgConfig::X11_SYSTEM_BUS)
target_link_options(quillaven-helper-x11-bus PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
qh_link_runtime_statically(quillaven-helper-x11-bus)
target_link_libraries(quillaven-helper-x11 PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(quillaven-helper quillaven-helper-x11-bus)
install(TARGETS quillaven-helper-x11-bus LIBRARY DESTINATION bin)
