# The X11 flavour's light image (app/images/x11_light_modes.cpp): status, the app at a
# point, the launcher and the self-test, with a backend of its own on xcb
# (platform/x11/light/) that reads the windows with the module's own readers. Where the
# build links its libraries statically, it is one static executable, as the simulated
# desktop's is: no dynamic loader, no module, no Xlib; every other mode runs in the full
# image, which loads the X11 module.
set(x11_light_sources
  app/main.cpp app/images/x11_light_modes.cpp
  platform/x11/light/x11_installed_libraries.cpp platform/x11/light/x11_light_backend.cpp
  platform/x11/light/x11_light_connection.cpp platform/x11/light/x11_light_resources.cpp
  platform/x11/x11_identity.cpp platform/x11/x11_managed_windows.cpp platform/x11/x11_properties.cpp
  platform/x11/x11_running_apps.cpp platform/x11/x11_server_extensions.cpp
  platform/x11/x11_window_descriptions.cpp platform/x11/x11_window_elements.cpp)
list(TRANSFORM x11_light_sources PREPEND ${PROJECT_SOURCE_DIR}/)
set_property(TARGET quillaven-helper PROPERTY SOURCES ${x11_light_sources})
target_include_directories(quillaven-helper SYSTEM PRIVATE
                           $<TARGET_PROPERTY:PkgConfig::X11_OPENED_LIBRARIES,INTERFACE_INCLUDE_DIRECTORIES>)

if(QUILLAVEN_STATIC_LIBS AND NOT QUILLAVEN_SANITIZE)
  # xcb and what it needs for authorisation, from their static archives.
  foreach(name IN ITEMS xcb-res xcb Xau Xdmcp)
    find_library(QH_STATIC_${name} NAMES lib${name}.a)
    if(NOT QH_STATIC_${name})
      message(FATAL_ERROR "lib${name}.a not found: run scripts/setup-debian.sh x11")
    endif()
    target_link_libraries(quillaven-helper PRIVATE ${QH_STATIC_${name}})
  endforeach()
else()
  pkg_check_modules(X11_LIGHT REQUIRED IMPORTED_TARGET xcb xcb-res)
  target_link_libraries(quillaven-helper PRIVATE PkgConfig::X11_LIGHT)
endif()
