// What every fuzz target shares: JUCE's services for the whole run, and a check that stops the
// run (so libFuzzer keeps the input) when an invariant of the product is broken.
#pragma once

#include <cstdio>
#include <cstdlib>

#include <juce_events/juce_events.h>

#define QUILLMERE_FUZZ_CHECK(condition)                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        if (! (condition))                                                                                   \
        {                                                                                                    \
            std::fprintf (stderr, "broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                   \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    return 0;
}
