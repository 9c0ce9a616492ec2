// Fuzzes the versions text of the update check: the version found is always a valid one, and the
// comparison of two versions is never true both ways.
#include "FuzzSupport.h"

#include "services/OutsideText.h"

#include "services/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = quillmere::decodeOutsideText (data, size);
    const auto version = quillmere::findLatestVersion (text, "Quillmere Zivozodi Zudarav");
    QUILLMERE_FUZZ_CHECK (version.isEmpty()
                          || (version.containsOnly ("0123456789.") && version.containsAnyOf ("0123456789")));

    const auto latest = text.upToFirstOccurrenceOf ("\n", false, false);
    const auto current = text.fromFirstOccurrenceOf ("\n", false, false);
    QUILLMERE_FUZZ_CHECK (
        ! (quillmere::isNewerVersion (latest, current) && quillmere::isNewerVersion (current, latest)));
    QUILLMERE_FUZZ_CHECK (! quillmere::isNewerVersion (latest, latest));
    return 0;
}
