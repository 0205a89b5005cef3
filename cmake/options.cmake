# The compile options of our own code, as INTERFACE targets every one of our targets links PRIVATE
# (third-party code such as SOIL's sources links neither):
#   stage_warnings    -Wall -Wextra (GCC and Clang)
#   stage_sanitizers  AddressSanitizer and UndefinedBehaviorSanitizer with STAGE_SANITIZE or
#                     STAGE_FUZZ, and with STAGE_FUZZ the fuzzer's coverage on all of our code,
#                     so the fuzz targets link the same program libraries as everything else
add_library(stage_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(stage_warnings INTERFACE -Wall -Wextra)
endif()

add_library(stage_sanitizers INTERFACE)
if(STAGE_SANITIZE OR STAGE_FUZZ)
  target_compile_options(stage_sanitizers INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(stage_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(STAGE_FUZZ)
  target_compile_options(stage_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()

# stage_own(TARGET...): links both to each of our targets.
function(stage_own)
  foreach(target ${ARGN})
    target_link_libraries(${target} PRIVATE stage_warnings stage_sanitizers)
  endforeach()
endfunction()

# A run without images spends most of each tick in calls between files that do almost nothing:
# the program's loop and tick, the state's accessors, the sprite draw, the Win32 core, the headless
# backend, its OpenGL entry points (on the null driver each a test of one flag) and the recorder's
# hooks. With GCC, in an optimised build, those files are compiled at -O3 for link-time inlining,
# and the executables that run that path are linked with it, so the calls fold into their callers.
# Their objects carry GCC's intermediate code beside their machine code (fat objects): every other
# executable links them as plain objects, as it would without this.
#   stage_inline_at_link(FILE...)    in the files' own folder: compiles them so
#   stage_link_inlined(TARGET...)    links the executables so
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32 AND NOT STAGE_SANITIZE AND NOT STAGE_FUZZ)
  set(STAGE_LINK_INLINING ON)
endif()
set(stage_optimised $<NOT:$<CONFIG:Debug>>)
function(stage_inline_at_link)
  if(STAGE_LINK_INLINING)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
                 $<${stage_optimised}:-O3> $<${stage_optimised}:-flto=auto> $<${stage_optimised}:-ffat-lto-objects>)
  endif()
endfunction()
function(stage_link_inlined)
  if(STAGE_LINK_INLINING)
    foreach(target ${ARGN})
      target_link_options(${target} PRIVATE $<${stage_optimised}:-flto=auto>)
    endforeach()
  endif()
endfunction()
