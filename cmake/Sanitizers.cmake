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

if(QUILLMERE_SANITIZERS)
    add_compile_options(-fsanitize=${QUILLMERE_SANITIZERS} -fno-omit-frame-pointer -fno-sanitize-recover=all -g)
    add_link_options(-fsanitize=${QUILLMERE_SANITIZERS})
endif()
