# A backend built as modules beside the executable (the X11 and Wayland builds): the
# executable loads the first on the first call of a platform accessor
# (platform/module/backend_module_loader.cpp) and keeps only the libraries its own code
# calls (--as-needed), so that the launcher and the self-test start without any of the
# desktop's libraries. The test programs link the backend in, through the quillaven library.

# qh_backend_module(<target> <sources…>): one module, installed beside the others. It binds
# its own names to itself (-Bsymbolic), never to a name the executable exports, keeps its
# copy of the C++ runtime private and exports only what its code marks visible. Its relative
# relocations are packed, as the executable's are (cmake/third_party.cmake): a table of a few
# hundred bytes rather than some kilobytes the loader reads page by page at every start. The tool's
# own code (the process-end hooks, the area scaler …) it takes from the executable, so that
# both share one copy of its state.
function(qh_backend_module target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
  if(QH_HAVE_PACKED_RELOCS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
  qh_link_runtime_statically(${target})
  add_dependencies(quillaven-helper-full ${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${QUILLAVEN_MODULE_DIR})
endfunction()

# qh_executable_loads_backend(<name> <first module> [<module>…]): the full image and
# the light one load the first module and name the backend <name> when it does not load;
# the first loads the others itself, when it needs them. A flavour whose light image has a
# backend of its own (X11) sets QH_BACKEND_IMAGE: that image, the light one of the other
# flavours, loads the module instead (app/full_image.h).
function(qh_executable_loads_backend name first)
  # All of the tool's own code goes into each executable, as objects rather than from an
  # archive (a module may call functions that no mode of the executable calls itself):
  # every layer but the backend, each linked directly, which puts all of an object
  # library's objects into the program; the light images leave out the overlay and the
  # keyboard (app/full_image.h), which no module calls. The quillaven library, with the
  # backend inside, is for the test programs only.
  set(loading_image quillaven-helper)
  if(QH_BACKEND_IMAGE)
    set(loading_image ${QH_BACKEND_IMAGE})
  endif()
  set(images quillaven-helper-full ${loading_image})
  set(layers_above_the_backend ${qh_layers})
  list(REMOVE_ITEM layers_above_the_backend qh_backend)
  set_property(TARGET quillaven-helper-full PROPERTY LINK_LIBRARIES ${layers_above_the_backend})
  list(REMOVE_ITEM layers_above_the_backend qh_mode_overlay qh_mode_keyboard)
  foreach(image IN ITEMS quillaven-helper ${QH_BACKEND_IMAGE})
    set_property(TARGET ${image} PROPERTY LINK_LIBRARIES ${layers_above_the_backend})
  endforeach()
  set(loader ${PROJECT_SOURCE_DIR}/platform/module/backend_module_loader.cpp)
  foreach(image IN LISTS images)
    target_sources(${image} PRIVATE ${loader})
  endforeach()
  set_property(SOURCE ${loader} APPEND PROPERTY COMPILE_DEFINITIONS
               QH_BACKEND_NAME="${name}" QH_BACKEND_MODULE="${first}.so")

  # The executable exports exactly what the modules take from it: the names they leave
  # undefined, listed from the built modules (module_imports.cmake) before the executable
  # is linked. A name the executable does not define is left to the libraries.
  set(module_files)
  foreach(module IN ITEMS ${first} ${ARGN})
    list(APPEND module_files $<TARGET_FILE:${module}>)
  endforeach()
  list(JOIN module_files "$<SEMICOLON>" module_list)
  set(imports ${CMAKE_BINARY_DIR}/backend_module_imports.list)
  add_custom_command(OUTPUT ${imports}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${imports} -DMODULES=${module_list}
            -P ${PROJECT_SOURCE_DIR}/platform/module/module_imports.cmake
    DEPENDS ${first} ${ARGN} ${PROJECT_SOURCE_DIR}/platform/module/module_imports.cmake
    VERBATIM)
  add_custom_target(backend_module_imports DEPENDS ${imports})
  foreach(image IN LISTS images)
    add_dependencies(${image} backend_module_imports ${first} ${ARGN})
    set_property(TARGET ${image} APPEND PROPERTY LINK_DEPENDS ${imports})
    target_link_options(${image} PRIVATE -Wl,--as-needed "LINKER:--dynamic-list=${imports}")
  endforeach()
endfunction()
