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
