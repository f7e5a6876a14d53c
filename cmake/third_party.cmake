# Third-party libraries of the tool, as one interface target: qh_third_party.
#
# The host starts one process per click and key, so start-up is paid on every action. Linked as
# shared objects, ICU, cairo, fontconfig, freetype, libpng and zlib made the dynamic loader map and
# relocate 27 objects at every start, in modes that never draw, encode or segment anything
# (about 2.5 ms of a 3.5 ms start). Linked from their static archives, the loader maps only libc
# and libm, and a mode reads only the pages of the code it runs. QUILLAVEN_STATIC_LIBS=OFF links
# the shared objects instead (quicker links while developing).
option(QUILLAVEN_STATIC_LIBS "Link ICU, cairo, fontconfig, libpng, libdeflate and zlib from static archives" ON)

find_package(PkgConfig REQUIRED)
pkg_check_modules(GLYPH_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft fontconfig)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
add_library(qh_third_party INTERFACE)

# The tool's own executables carry their runtime. An image that loads no backend module (both
# images on the simulated desktop, the X11 flavour's light image) is a static
# position-independent executable: no dynamic loader, no libc.so and libm.so to map, relocate
# and bind, which halves the page faults of a light mode's start while keeping address
# randomisation. An image that loads a module must load libc dynamically, so it takes only
# libstdc++ and libgcc statically: two fewer objects to load and bind at start.
# Only the executables: the test programs link GoogleTest's shared libraries, which bring the
# shared C++ runtime, and two runtimes in one process do not mix. Left shared under the
# sanitizers, whose runtimes expect to intercept the shared C++ runtime.
set(QH_STATIC_PIE OFF)  # every image static: the simulated desktop's
set(qh_static_pie_images)
if(QUILLAVEN_STATIC_LIBS AND NOT QUILLAVEN_SANITIZE)
  if(QUILLAVEN_PLATFORM STREQUAL "sim")
    set(QH_STATIC_PIE ON)
    set(qh_static_pie_images quillaven-helper quillaven-helper-full)
  elseif(QUILLAVEN_PLATFORM STREQUAL "x11")
    set(qh_static_pie_images quillaven-helper)
  endif()
endif()
function(qh_link_runtime_statically target)
  if(target IN_LIST qh_static_pie_images)
    target_link_options(${target} PRIVATE -static-pie)
  elseif(QUILLAVEN_STATIC_LIBS AND NOT QUILLAVEN_SANITIZE)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

if(NOT QUILLAVEN_STATIC_LIBS)
  find_package(PNG REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(ICU REQUIRED COMPONENTS uc i18n)
  target_link_libraries(qh_third_party INTERFACE PNG::PNG ZLIB::ZLIB PkgConfig::LIBDEFLATE
                        PkgConfig::GLYPH_CAIRO ICU::uc ICU::i18n)
  return()
endif()

# In link order: each archive before the archives it uses.
set(qh_static_archives
  cairo pixman-1 fontconfig freetype expat brotlidec brotlicommon bz2 png16 deflate z
  icui18n icuuc icudata)
foreach(name IN LISTS qh_static_archives)
  find_library(QH_STATIC_${name} NAMES lib${name}.a)
  if(NOT QH_STATIC_${name})
    message(FATAL_ERROR "lib${name}.a not found: run scripts/setup-debian.sh "
                        "or configure with -DQUILLAVEN_STATIC_LIBS=OFF")
  endif()
  target_link_libraries(qh_third_party INTERFACE ${QH_STATIC_${name}})
endforeach()
target_include_directories(qh_third_party INTERFACE ${GLYPH_CAIRO_INCLUDE_DIRS})
target_link_libraries(qh_third_party INTERFACE m)


# Relative relocations packed into a compact table the loader walks quickly.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QH_HAVE_PACKED_RELOCS)
if(QH_HAVE_PACKED_RELOCS)
  target_link_options(qh_third_party INTERFACE "-Wl,-z,pack-relative-relocs")
endif()
