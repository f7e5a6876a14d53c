# Tests of the Wayland build: the backend's own unit tests, and end-to-end tests that run
# the built tool in a headless sway session with real programs (foot, xterm through
# Xwayland), a small X client of known pixels and a virtual mouse on the person's seat. scripts/ci-wayland.sh builds and runs
# only the end-to-end tests.
set(wayland_unit_test_sources ${unit_test_sources})
list(FILTER wayland_unit_test_sources INCLUDE REGEX "/platform/wayland/")
add_executable(unit_tests ${wayland_unit_test_sources})
target_link_libraries(unit_tests PRIVATE quillaven GTest::gtest GTest::gtest_main)
qh_test_program(unit_tests)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)

# The X client whose every pixel is known, for the capture tests.
pkg_check_modules(WAYLAND_TESTS_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(qh_quadrants wayland/fixtures/quadrants.c)
target_link_libraries(qh_quadrants PRIVATE PkgConfig::WAYLAND_TESTS_X11)

# The person's mouse: a virtual pointer on the person's seat, which the tests drive. Its
# protocol's client code is generated again here, where the fixture is built.
set(person_pointer_protocol ${CMAKE_CURRENT_BINARY_DIR}/person-pointer-protocol)
add_custom_command(
  OUTPUT ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-client-protocol.h
         ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-protocol.c
  COMMAND ${CMAKE_COMMAND} -E make_directory ${person_pointer_protocol}
  COMMAND ${WAYLAND_SCANNER} client-header ${PROJECT_SOURCE_DIR}/platform/wayland/protocols/wlr-virtual-pointer-unstable-v1.xml
          ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-client-protocol.h
  COMMAND ${WAYLAND_SCANNER} private-code ${PROJECT_SOURCE_DIR}/platform/wayland/protocols/wlr-virtual-pointer-unstable-v1.xml
          ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-protocol.c
  DEPENDS ${PROJECT_SOURCE_DIR}/platform/wayland/protocols/wlr-virtual-pointer-unstable-v1.xml VERBATIM)
add_executable(qh_person_pointer wayland/fixtures/person_pointer.c
               ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-protocol.c
               ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-client-protocol.h)
target_include_directories(qh_person_pointer PRIVATE ${person_pointer_protocol})
target_link_libraries(qh_person_pointer PRIVATE PkgConfig::WAYLAND_CLIENT)

# The session's helpers come from the X11 tests' where they are the same: waiting for a
# condition, a command's output.
file(GLOB wayland_e2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wayland/*.cpp)
add_executable(wayland_e2e_tests ${wayland_e2e_sources} harness.cpp png_pixels.cpp x11/x_command_output.cpp)
target_link_libraries(wayland_e2e_tests PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json
                      Threads::Threads qh_third_party)
target_include_directories(wayland_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(wayland_e2e_tests quillaven-helper qh_quadrants qh_person_pointer)
target_compile_definitions(wayland_e2e_tests PRIVATE QH_BINARY="$<TARGET_FILE:quillaven-helper>"
                           QH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QH_QUADRANTS="$<TARGET_FILE:qh_quadrants>"
                           QH_PERSON_POINTER="$<TARGET_FILE:qh_person_pointer>")
qh_test_program(wayland_e2e_tests)
# One session for the whole program: sway starts in about a second, its tests take a few.
add_test(NAME wayland_e2e_tests
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sway-session.sh $<TARGET_FILE:wayland_e2e_tests>)
set_tests_properties(wayland_e2e_tests PROPERTIES TIMEOUT 300)
