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

// JUCE's services, and the objects the targets keep across inputs, live until the process ends and
// are never destroyed: libFuzzer leaves through exit(), where static destructors would run in an
// order JUCE's shutdown does not expect.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static const auto* services = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (services);
    return 0;
}
