# Optional sanitizers for every target of the build, e.g.
#   -DQUILLMERE_SANITIZERS=address,undefined   (the whole test suite)
#   -DQUILLMERE_SANITIZERS=thread              (the threaded stress test)
# and libFuzzer targets with -DQUILLMERE_BUILD_FUZZERS=ON (clang only).
set(QUILLMERE_SANITIZERS "" CACHE STRING "Comma-separated sanitizers applied to every target")
option(QUILLMERE_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if(QUILLMERE_BUILD_FUZZERS)
    # Coverage for the fuzzers everywhere; the fuzzer main itself is linked into each fuzz target only.
    add_compile_options(-fsanitize=fuzzer-no-link)
    if(NOT QUILLMERE_SANITIZERS)
        set(QUILLMERE_SANITIZERS "address,undefined")
    endif()
endif()

# Undefined behaviour is reported as recoverable so that the few proven cases inside JUCE can be
# suppressed (tests/ubsan-suppressions.txt); the scripts run with halt_on_error=1, so anything
# else still stops the run.
if(QUILLMERE_SANITIZERS)
    add_compile_options(-fsanitize=${QUILLMERE_SANITIZERS} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${QUILLMERE_SANITIZERS})
endif()
