# libFuzzer targets over the core's rules and text helpers.  They need clang
# with libFuzzer's runtime (Debian: clang, libclang-rt-14-dev); with another
# compiler, or without the runtime, they are left out and the build says so.
# The fuzz preset builds them with the whole core instrumented.
include(CheckCXXSourceCompiles)

set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] ZARVOK_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)

if(NOT ZARVOK_HAVE_LIBFUZZER)
  message(STATUS "libFuzzer not available with ${CMAKE_CXX_COMPILER_ID}: no fuzz targets")
  return()
endif()

# Inputs each target tries under ctest, from a fixed seed: the same inputs on
# every run, so a failure there is one anybody can repeat.  The longer, random
# run is in the README.
set(ZARVOK_FUZZ_RUNS 3000 CACHE STRING "How many inputs ctest runs each fuzz target on")

foreach(target fuzz_navigation fuzz_text)
  add_executable(${target} tests/fuzz/${target}.cpp)
  target_link_libraries(${target} PRIVATE zarvok_sim zarvok_channel_table)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/fuzz-corpus/${target})
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME fuzz.${target}
    COMMAND ${target} -seed=1 -runs=${ZARVOK_FUZZ_RUNS} -timeout=10 -rss_limit_mb=2048
            ${corpus} ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds/${target})
  set_tests_properties(fuzz.${target} PROPERTIES LABELS fuzz
    TIMEOUT 600)
endforeach()
