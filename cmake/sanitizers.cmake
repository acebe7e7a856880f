# SPINSIGHT_SANITIZE builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (the asan preset). Clang only: GCC has no float-cast-overflow check and no libFuzzer, and the
# fuzz targets (tests/fuzz/) are built from the same tree.
option(SPINSIGHT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# The preset's Asan build type is -O1 without -g: light optimisation keeps the suite fast, no
# debug info keeps the build small (the reports' stack traces still name the functions), and
# assertions stay on.

set(SPINSIGHT_FUZZ OFF)
if(SPINSIGHT_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SPINSIGHT_SANITIZE needs clang (cmake --preset asan)")
  endif()
  # Halt on the first report of either sanitizer, so no test passes over one.
  # The function-type check is left out: with coverage it fails to compile coroutines
  # ("Cannot represent a difference across sections", clang 14).
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize=function
      -fno-sanitize-recover=all)
  # fuzzer-no-link adds the coverage that guides libFuzzer; only the fuzz programs link it.
  add_compile_options(${sanitizers} -fsanitize=fuzzer-no-link -fno-omit-frame-pointer)
  add_link_options(${sanitizers})
  set(SPINSIGHT_FUZZ ON)
endif()
