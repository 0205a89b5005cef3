# The libraries of the recorder's GIF and PNG writers for the web build, compiled from Debian's
# own sources (tools/sh/web_sources.sh fetches them into STAGE_WEB_SOURCES_DIR with apt-get
# source; emscripten's ports would download theirs): zlib, libpng, giflib and libimagequant, as
# the targets the Linux build finds with pkg-config, so the tools' libraries link them alike.
# Only the parts the writers use, each library a static archive (the linker keeps what is called).
# When the sources are missing, STAGE_WEB_LIBS_MISSING says why and no target is defined.
set(STAGE_WEB_SOURCES_DIR "" CACHE PATH "Debian's sources of zlib, libpng, giflib and libimagequant (web build)")
unset(STAGE_WEB_LIBS_MISSING)
set(web_src ${STAGE_WEB_SOURCES_DIR})
set(web_zlib_sources adler32.c crc32.c deflate.c inflate.c inftrees.c inffast.c trees.c zutil.c compress.c uncompr.c)
set(web_png_sources png.c pngerror.c pngget.c pngmem.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c)
set(web_gif_sources egif_lib.c dgif_lib.c gif_err.c gif_hash.c gifalloc.c openbsd-reallocarray.c)
set(web_imagequant_sources libimagequant.c blur.c kmeans.c mediancut.c mempool.c nearest.c pam.c)
foreach(lib zlib png gif imagequant)
  set(dir ${lib})
  if(lib STREQUAL "png")
    set(dir libpng1.6)
  elseif(lib STREQUAL "gif")
    set(dir giflib)
  elseif(lib STREQUAL "imagequant")
    set(dir libimagequant)
  endif()
  set(web_${lib}_dir ${web_src}/${dir})
  list(TRANSFORM web_${lib}_sources PREPEND ${web_src}/${dir}/)
  foreach(file ${web_${lib}_sources})
    if(NOT web_src OR NOT EXISTS ${file})
      set(STAGE_WEB_LIBS_MISSING "no Debian source ${file} (tools/sh/web_sources.sh fetches them)")
      return()
    endif()
  endforeach()
endforeach()

# Outside libraries, built as they are (their warnings are not ours to fix), as small as they go:
# the page's size is budgeted, and none of them is on the program's path to a frame.
function(web_library name alias dir)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${dir})
  target_compile_options(${name} PRIVATE -w -Oz)
  add_library(${alias} ALIAS ${name})
endfunction()

web_library(web_zlib ZLIB::ZLIB ${web_zlib_dir} ${web_zlib_sources})
# libpng's configuration as its own build makes it by default (scripts/pnglibconf.h.prebuilt).
configure_file(${web_png_dir}/scripts/pnglibconf.h.prebuilt ${CMAKE_BINARY_DIR}/web_png/pnglibconf.h COPYONLY)
web_library(web_png PkgConfig::LIBPNG ${web_png_dir} ${web_png_sources})
target_include_directories(web_png PUBLIC ${CMAKE_BINARY_DIR}/web_png)
target_link_libraries(web_png PUBLIC web_zlib)
web_library(web_gif PkgConfig::GIFLIB ${web_gif_dir} ${web_gif_sources})
# Without OpenMP (no threads in a page opened from a file) and without SSE (none in wasm).
web_library(web_imagequant PkgConfig::IMAGEQUANT ${web_imagequant_dir} ${web_imagequant_sources})
target_compile_definitions(web_imagequant PRIVATE NDEBUG)
