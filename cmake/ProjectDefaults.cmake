# Language level, build type, compiler cache and reproducible output shared by every target.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The same sources give the same modules wherever and whenever they are built. JUCE's
# Time::getCompilationDate() compiles in __DATE__ and __TIME__, which nothing of ours reads: the
# compilers take them from a fixed SOURCE_DATE_EPOCH (0: "Jan  1 1970", "00:00:00"). Paths inside
# the project and the build folder are written relative to them (__FILE__, debug information).
set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=0)
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    list(APPEND CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
endif()
if(MINGW)
    add_link_options(-Wl,--no-insert-timestamp) # MinGW's linker writes the time into PE headers
endif()

# The same arithmetic on every processor: the compiler fuses no multiply-add into one rounding,
# neither in our code nor in JUCE's (GCC fuses them by default on aarch64, Clang wherever the
# processor can); only the clean drive fuses its own, by name and on every processor alike. A
# parameter's snapped value and the engine's samples then come out the same on x86-64 and aarch64.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
endif()

# GCC 12 reports false dangling pointers inside JUCE's listener lists.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-dangling-pointer)
endif()
