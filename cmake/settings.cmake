# Compiler settings that hold for every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

option(KEST_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(KEST_FUZZ "Build the fuzz targets, sanitized (needs clang)" OFF)
option(KEST_WERROR "Treat warnings as errors" ON)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

if(NOT CMAKE_BUILD_TYPE)
  add_compile_options(-O2 -g1)
endif()

# Timers are float32 sums and ramps compare for equality, so no operation may be fused or widened.
# (clang would also warn where a widening is spelt out, as double{x}.)
add_compile_options(-ffp-contract=off $<$<CXX_COMPILER_ID:GNU>:-Wdouble-promotion>)

# Designated initialisers leave out what has a default: that is how optional inputs are written.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
if(KEST_WERROR)
  add_compile_options(-Werror)
endif()

if(KEST_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

if(KEST_SANITIZE OR KEST_FUZZ)
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -O1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
  add_link_options(${sanitizers})
endif()
