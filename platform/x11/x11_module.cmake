# The X11 backend as a module beside the executable, loaded by the first call of a platform
# accessor (platform/x11/module/x11_module_loader.cpp). The executable keeps only the
# libraries its own code calls (--as-needed), so the launcher and the self-test start
# without Xlib, libxkbcommon, libatspi, GLib or libdbus. The test programs link the backend
# in, through the quillaven library, as before.
# The code that talks to the desktop's buses (libatspi, GLib, libdbus and what they pull
# in: half of the backend's libraries) is a second module, quillaven-helper-x11-bus.so,
# which the first loads when a call first needs a bus (platform/x11/bus/); see below.
file(GLOB x11_module_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/*.cpp)
file(GLOB x11_bus_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/x11/bus/*.cpp)
list(FILTER x11_module_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER x11_bus_sources EXCLUDE REGEX "_test\\.cpp$")
add_library(quillaven-helper-x11 MODULE ${x11_module_sources})
set_target_properties(quillaven-helper-x11 PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillaven-helper-x11 PRIVATE ${PROJECT_SOURCE_DIR})
# The backend's libraries are those the quillaven library was given, whoever added them;
# the tool's own code (the process-end hooks, the pointer glyph …) it takes from the
# executable, which exports it, so that both share one copy of its state.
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
target_link_libraries(quillaven-helper-x11 PRIVATE ${x11_module_libraries})
# -Bsymbolic: the module's own functions bind to themselves, never to a name the executable
# exports. Its private copy of the C++ runtime stays private. Its relative relocations are
# packed, as the executable's are (cmake/third_party.cmake): a table of a few hundred bytes
# rather than some 18 KiB the loader reads page by page at every start.
target_link_options(quillaven-helper-x11 PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
if(QH_HAVE_PACKED_RELOCS)
  target_link_options(quillaven-helper-x11 PRIVATE -Wl,-z,pack-relative-relocs)
endif()
qh_link_runtime_statically(quillaven-helper-x11)

set(qh_objects_above_the_backend)
foreach(layer IN LISTS qh_layers)
  if(NOT layer STREQUAL "qh_backend")
    list(APPEND qh_objects_above_the_backend $<TARGET_OBJECTS:${layer}>)
  endif()
endforeach()
# All of the tool's own code goes into the executable, as objects rather than from the
# archive: the module may call functions that no mode of the executable calls itself.
target_sources(quillaven-helper PRIVATE ${PROJECT_SOURCE_DIR}/platform/x11/module/x11_module_loader.cpp
               ${qh_objects_above_the_backend})
# The executable exports exactly what the two modules take from it: the names they leave
# undefined, listed from the built modules (x11_module_imports.cmake) before the
# executable is linked. A name the executable does not define is left to the libraries.
set(x11_module_imports ${CMAKE_BINARY_DIR}/x11_module_imports.list)
add_custom_command(OUTPUT ${x11_module_imports}
  COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${x11_module_imports}
          -DMODULE=$<TARGET_FILE:quillaven-helper-x11> -DBUS_MODULE=$<TARGET_FILE:quillaven-helper-x11-bus>
          -P ${PROJECT_SOURCE_DIR}/platform/x11/module/x11_module_imports.cmake
  DEPENDS quillaven-helper-x11 quillaven-helper-x11-bus
          ${PROJECT_SOURCE_DIR}/platform/x11/module/x11_module_imports.cmake
  VERBATIM)
add_custom_target(x11_module_imports DEPENDS ${x11_module_imports})
add_dependencies(quillaven-helper x11_module_imports)
set_property(TARGET quillaven-helper APPEND PROPERTY LINK_DEPENDS ${x11_module_imports})
target_link_options(quillaven-helper PRIVATE -Wl,--as-needed "LINKER:--dynamic-list=${x11_module_imports}")
add_dependencies(quillaven-helper quillaven-helper-x11)
install(TARGETS quillaven-helper-x11 LIBRARY DESTINATION ${QUILLAVEN_MODULE_DIR})

# The bus module: built as the first, and like it taking the tool's own code from the
# executable; the few functions of the X11 module it calls it is handed as it loads.
add_library(quillaven-helper-x11-bus MODULE ${x11_bus_sources})
set_target_properties(quillaven-helper-x11-bus PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(quillaven-helper-x11-bus PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quillaven-helper-x11-bus PRIVATE nlohmann_json::nlohmann_json PkgConfig::X11_BACKEND
                      PkgConfig::X11_ATSPI PkgConfig::X11_SYSTEM_BUS)
target_link_options(quillaven-helper-x11-bus PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
if(QH_HAVE_PACKED_RELOCS)
  target_link_options(quillaven-helper-x11-bus PRIVATE -Wl,-z,pack-relative-relocs)
endif()
qh_link_runtime_statically(quillaven-helper-x11-bus)
target_link_libraries(quillaven-helper-x11 PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(quillaven-helper quillaven-helper-x11-bus)
install(TARGETS quillaven-helper-x11-bus LIBRARY DESTINATION ${QUILLAVEN_MODULE_DIR})
