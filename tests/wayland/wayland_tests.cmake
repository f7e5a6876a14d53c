# Tests of the Wayland build: the backend's own unit tests, and end-to-end tests that run
# the built tool in a headless sway session with real programs (foot, xterm through
# Xwayland), small X clients of known pixels or that log their clicks, and the person's
# mouse, a virtual pointer on the person's seat. scripts/ci-wayland.sh builds and runs
# them and the unit tests.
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

# The person's mouse: a virtual pointer on the person's seat, which the tests drive
# (person_pointer.h). The protocol's client code is generated again here, where the
# fixture is built.
set(person_pointer_protocol ${CMAKE_CURRENT_BINARY_DIR}/person-pointer-protocol)
set(person_pointer_xml ${PROJECT_SOURCE_DIR}/platform/wayland/protocols/wlr-virtual-pointer-unstable-v1.xml)
set(person_pointer_code ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-protocol.c
                        ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-client-protocol.h)
add_custom_command(
  OUTPUT ${person_pointer_code}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${person_pointer_protocol}
  COMMAND ${WAYLAND_SCANNER} client-header ${person_pointer_xml}
          ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-client-protocol.h
  COMMAND ${WAYLAND_SCANNER} private-code ${person_pointer_xml}
          ${person_pointer_protocol}/wlr-virtual-pointer-unstable-v1-protocol.c
  DEPENDS ${person_pointer_xml} VERBATIM)
foreach(fixture IN ITEMS person_pointer)
  add_executable(qh_${fixture} wayland/fixtures/${fixture}.c ${person_pointer_code})
  target_include_directories(qh_${fixture} PRIVATE ${person_pointer_protocol})
  target_link_libraries(qh_${fixture} PRIVATE PkgConfig::WAYLAND_CLIENT)
endforeach()
# For the overlay's tests: an X window that logs the clicks it receives.
add_executable(qh_click_log wayland/fixtures/click_log.c)
target_link_libraries(qh_click_log PRIVATE PkgConfig::WAYLAND_TESTS_X11)

# The session's helpers come from the X11 tests' where they are the same: waiting for a
# condition, a command's output.
file(GLOB wayland_e2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/wayland/*.cpp)
add_executable(wayland_e2e_tests ${wayland_e2e_sources} harness.cpp png_pixels.cpp x11/x_command_output.cpp)
target_link_libraries(wayland_e2e_tests PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json
                      Threads::Threads qh_third_party)
target_link_libraries(wayland_e2e_tests PRIVATE quillaven)  # the pointer glyph, as the overlay tests expect it
target_include_directories(wayland_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(wayland_e2e_tests quillaven-helper qh_quadrants qh_click_log qh_person_pointer)
target_compile_definitions(wayland_e2e_tests PRIVATE QH_BINARY="$<TARGET_FILE:quillaven-helper>"
                           QH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QH_QUADRANTS="$<TARGET_FILE:qh_quadrants>"
                           QH_CLICK_LOG="$<TARGET_FILE:qh_click_log>"
                           QH_PERSON_POINTER="$<TARGET_FILE:qh_person_pointer>")
qh_test_program(wayland_e2e_tests)
# One session for the whole program: sway starts in about a second, its tests take a few.
add_test(NAME wayland_e2e_tests
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/sway-session.sh $<TARGET_FILE:wayland_e2e_tests>)
set_tests_properties(wayland_e2e_tests PROPERTIES TIMEOUT 300)
