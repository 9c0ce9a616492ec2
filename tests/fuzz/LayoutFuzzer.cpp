// Fuzzes the faceplate layout reader: whatever the text, it gives a layout and never crashes.
#include "FuzzSupport.h"

#include "services/OutsideText.h"

#include "editor/FaceplateLayout.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = quillmere::decodeOutsideText (data, size);
    const auto layout = FaceplateLayout::parse (text);
    QUILLMERE_FUZZ_CHECK (layout.knobs.size() <= size && layout.switches.size() <= size);
    return 0;
}
