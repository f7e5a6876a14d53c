# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/quillaven-helper
#   lib/quillaven-helper/           the backend modules of the X11 and Wayland flavours;
#                                   the simulated desktop's full image (app/full_image.h)
#                                   (cmake/backend_module.cmake)
#   share/doc/quillaven-helper/     README.md, docs/*.md and the default desktop file
#   share/man/man1/quillaven-helper.1.gz
install(TARGETS quillaven-helper RUNTIME DESTINATION bin)
install(FILES README.md DESTINATION share/doc/quillaven-helper)
file(GLOB qh_doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${qh_doc_pages} docs/default-desktop.json docs/pointer-glyph.png
        DESTINATION share/doc/quillaven-helper)

# The man page, compressed as Debian keeps man pages (-n: no name or time inside, so the
# same page gives the same bytes).
set(qh_man_page ${CMAKE_BINARY_DIR}/quillaven-helper.1.gz)
add_custom_command(OUTPUT ${qh_man_page}
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/docs/quillaven-helper.1 ${qh_man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/quillaven-helper.1 VERBATIM)
add_custom_target(man_page ALL DEPENDS ${qh_man_page})
install(FILES ${qh_man_page} DESTINATION share/man/man1)

# One package per flavour; each installs bin/quillaven-helper, so each replaces the others.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillaven developers <helper@quillaven.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The dependencies are those of the binaries, read by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(qh_flavour_packages quillaven-helper quillaven-helper-x11 quillaven-helper-wayland)
if(QUILLAVEN_PLATFORM STREQUAL "x11")
  set(CPACK_PACKAGE_NAME quillaven-helper-x11)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Native helper of the Quillaven desktop assistant, for X11 desktops")
  # The libraries the X11 module opens itself when a mode first needs one
  # (platform/x11/x11_input_libraries.cpp, x11_extension_libraries.cpp): no binary names
  # them, so dpkg-shlibdeps cannot.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxi6, libxtst6, libxss1, libxkbcommon0, libxkbcommon-x11-0, \
libxcomposite1, libxdamage1, libxfixes3, libxext6, libxcb-res0")
elseif(QUILLAVEN_PLATFORM STREQUAL "wayland")
  set(CPACK_PACKAGE_NAME quillaven-helper-wayland)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Native helper of the Quillaven desktop assistant, for wlroots Wayland compositors")
else()
  set(CPACK_PACKAGE_NAME quillaven-helper)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "Native helper of the Quillaven desktop assistant, on a simulated desktop")
endif()
list(REMOVE_ITEM qh_flavour_packages ${CPACK_PACKAGE_NAME})
list(JOIN qh_flavour_packages ", " CPACK_DEBIAN_PACKAGE_CONFLICTS)
set(CPACK_DEBIAN_PACKAGE_REPLACES ${CPACK_DEBIAN_PACKAGE_CONFLICTS})
set(CPACK_PACKAGE_DESCRIPTION
    "The small native tool the Quillaven desktop assistant starts as a child process: the
dictation shortcut watcher, the computer-use tools, the pointer overlay, a launcher that
disclaims responsibility for the program it starts, and a self-test.")
include(CPack)
