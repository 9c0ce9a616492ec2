// The built-in preset table.
#include "presets/FactoryPresets.h"

#include "processor/ParameterLayout.h"

namespace quillmere::presets
{

// Builds the whole table anew on each call and returns it by value. Each entry lists just the
// parameters it sets: "Default" has an empty list, and the others all start by switching the
// tremolo on. Entries that set tremoloSync choose their rate with a tremoloNote index instead of a
// tremoloSpeed, so "Eighth Chop" takes note 2, "1/8", at depth 100. Switches and indices are
// written as floats because all values share one type. An entry's position is its program number,
// so inserting or moving one renumbers the entries behind it.
std::vector<FactoryPreset> createFactoryPresets()
{
    namespace ids = ParameterIds;
    // Note indices: 1 is "1/8T", 2 "1/8", 5 "1/4"; speeds are positions on the rate scale.
    return {
        { "Default", {} },
        { "Swirl Tremolo",
          { { ids::tremoloOn, 1.0f }, { ids::tremoloSpeed, 4.5f }, { ids::tremoloDepth, 70.0f } } },
        { "Slow Pulse",
          { { ids::tremoloOn, 1.0f }, { ids::tremoloSpeed, 2.0f }, { ids::tremoloDepth, 50.0f } } },
        { "Fast Shimmer",
          { { ids::tremoloOn, 1.0f }, { ids::tremoloSpeed, 7.0f }, { ids::tremoloDepth, 40.0f } } },
        { "Subtle Movement",
          { { ids::tremoloOn, 1.0f }, { ids::tremoloSpeed, 3.0f }, { ids::tremoloDepth, 25.0f } } },
        { "Deep Swell",
          { { ids::tremoloOn, 1.0f }, { ids::tremoloSpeed, 1.0f }, { ids::tremoloDepth, 90.0f } } },
        { "Quarter Pulse",
          { { ids::tremoloOn, 1.0f },
            { ids::tremoloSync, 1.0f },
            { ids::tremoloNote, 5.0f },
            { ids::tremoloDepth, 80.0f } } },
        { "Eighth Chop",
          { { ids::tremoloOn, 1.0f },
            { ids::tremoloSync, 1.0f },
            { ids::tremoloNote, 2.0f },
            { ids::tremoloDepth, 100.0f } } },
        { "Triplet Throb",
          { { ids::tremoloOn, 1.0f },
            { ids::tremoloSync, 1.0f },
            { ids::tremoloNote, 1.0f },
            { ids::tremoloDepth, 70.0f } } },
        { "Stereo Swirl",
          { { ids::tremoloOn, 1.0f },
            { ids::tremoloSpeed, 3.5f },
            { ids::tremoloDepth, 65.0f },
            { ids::tremoloStereo, 100.0f } } },
        { "Square Chop",
          { { ids::tremoloOn, 1.0f },
            { ids::tremoloSync, 1.0f },
            { ids::tremoloNote, 2.0f },
            { ids::tremoloDepth, 90.0f },
            { ids::tremoloShape, 85.0f } } },
    };
}

} // namespace quillmere::presets
