# The Wayland backend as a module beside the executable (cmake/backend_module.cmake), so the
# launcher and the self-test start without libwayland-client.
file(GLOB wayland_module_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/wayland/*.cpp)
list(FILTER wayland_module_sources EXCLUDE REGEX "_test\\.cpp$")
qh_backend_module(quillaven-helper-wayland ${wayland_module_sources} ${wayland_protocol_code})
target_include_directories(quillaven-helper-wayland PRIVATE ${wayland_protocol_dir})
target_link_libraries(quillaven-helper-wayland PRIVATE PkgConfig::WAYLAND_CLIENT PkgConfig::WAYLAND_KEYBOARD nlohmann_json::nlohmann_json
                      Threads::Threads)
qh_executable_loads_backend(Wayland quillaven-helper-wayland)
