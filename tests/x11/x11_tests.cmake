# Tests of the X11 build: the backend's own unit tests (the other unit tests test code that
# is the same in every build, and run in the simulated desktop's builds), and end-to-end
# tests that start their own X server and window manager.
set(x11_unit_test_sources ${unit_test_sources})
list(FILTER x11_unit_test_sources INCLUDE REGEX "/platform/x11/")
add_executable(unit_tests ${x11_unit_test_sources})
target_link_libraries(unit_tests PRIVATE quillaven qh_test_support GTest::gtest GTest::gtest_main)
qh_test_program(unit_tests)
gtest_discover_tests(unit_tests DISCOVERY_MODE PRE_TEST)

file(GLOB x11_e2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/x11/*.cpp)
# The launcher needs no desktop: its tests run here as they are.
add_executable(x11_e2e_tests ${x11_e2e_sources} launcher_test.cpp harness.cpp png_pixels.cpp)
target_link_libraries(x11_e2e_tests PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json
                      Threads::Threads qh_third_party PkgConfig::X11_BACKEND)
target_include_directories(x11_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(x11_e2e_tests quillaven-helper ${launcher_fixture_targets})
qh_test_program(x11_e2e_tests)
# The light image is static where the build is: the tests that preload a library run the
# launcher in the full image.
target_compile_definitions(x11_e2e_tests PRIVATE QH_BINARY="$<TARGET_FILE:quillaven-helper>"
                           QH_INTERPOSABLE_BINARY="$<TARGET_FILE:${QH_INTERPOSABLE_TOOL}>"
                           QH_FULL_IMAGE="$<TARGET_FILE:quillaven-helper-full>"
                           QH_BACKEND_IMAGE="$<TARGET_FILE:quillaven-helper-backend>"
                           QH_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ${launcher_fixture_definitions})
# Each test starts its own X server: they may run side by side, but take a few seconds.
gtest_discover_tests(x11_e2e_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
target_link_libraries(x11_e2e_tests PRIVATE quillaven)  # the pointer glyph, as the overlay tests expect it

# The keyboard backend against a real X server, in process: its layout table and the
# spare keys that carry characters no key types.
file(GLOB x11_keyboard_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/x11/keyboard/*.cpp)
add_executable(x11_keyboard_tests ${x11_keyboard_test_sources} x11/x_session.cpp harness.cpp)
target_link_libraries(x11_keyboard_tests PRIVATE quillaven GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json
                      Threads::Threads PkgConfig::X11_BACKEND)
target_include_directories(x11_keyboard_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(x11_keyboard_tests PRIVATE QH_BINARY="$<TARGET_FILE:quillaven-helper>"
                           QH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
qh_test_program(x11_keyboard_tests)
gtest_discover_tests(x11_keyboard_tests DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)

# A shared library with none of the input libraries' functions, which the X11 module's
# tests put in their place to see it answer without them.
add_library(qh_empty_library SHARED x11/fixtures/empty_library.c)
add_dependencies(x11_e2e_tests qh_empty_library)
target_compile_definitions(x11_e2e_tests PRIVATE QH_EMPTY_LIBRARY="$<TARGET_FILE:qh_empty_library>")
