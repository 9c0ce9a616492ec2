// The clean drive's filters, their choice by sample rate, and their states.
//
// Each filter is minimum-phase (its zeros on or inside the unit circle, its poles inside), designed
// for the least group delay at 1 kHz that keeps every alias of the curve's harmonics and every
// product of an image at least 90 dB below a full-drive tone, measured with a 4987 Hz sine at
// -6 dBFS at 44.1, 48 and 96 kHz: the stopbands where the harmonics and images would fold into the
// audio band are deepest (80 dB and more from 34 kHz at 48 kHz, where a full-drive tone's strongest
// harmonics lie) and shallower just above 20 kHz, where material carries little. Passbands are flat
// to 0.05 dB up to 15.5 kHz. At 48 kHz the whole way up and down adds 1.97 samples of group delay
// at 1 kHz.
//
// The constants below are derived from the filters' poles and zeros by tools/oversampling/design.py
// (--write), which also prints each filter's figures; a test checks that they are its.
#include "engine/CleanDrive.h"

#include <algorithm>

namespace quillmere
{

namespace
{
// The first doubling, whose transition from the audio band to the folding band is the steepest:
// one design for rates from 48 kHz, one for the narrower band left at 44.1 kHz.
constexpr RateDoubling steepFor44100 {

    {
        // up
        14.082575805382278,
        { -8.125848025175523, -6.281346995220422, 0.3665435649618511, 0.0 },    // n0
        { 0.7791231091043349, 0.17367279566582117, -0.701423835652999, 0.0 },   // n1
        { 0.3580264374138979, 0.6741863539735653, -0.05978407035026947, 0.0 },  // n2
        { -0.04399910847781358, 0.6065466341616388, -0.5699792003270144, 0.0 }, // n3
        { -0.04947072988850813, 0.08360730913122659, 1.2253889152270614, 0.0 }, // e1
        { 0.000612818265924347, 0.031181797495812073, 0.463805218886245, 0.0 }, // e2
    },
    {
        // down
        0.08398794936273121,
        { 0.22613540939288881, -0.5322879610292349, 0.2676259479750847, -0.03656165780113913 },   // n0
        { 0.5631830228871126, -0.627762646439591, 0.11652590244930652, 0.0037348708323542428 },   // n1
        { 0.3896730263302896, -0.44914072276558387, 0.21438260492737563, -0.033997647455103024 }, // n2
        { 0.09544501282806482, -0.1310795701663859, 0.001070367443275665, 0.008793167000712752 }, // n3
        { -0.32672728054888495, 0.5327418999973711, 1.4125530835549693, 1.911243453544683 },      // e1
        { 0.07333003791469893, 0.2568920487432585, 0.6382387259991082, 0.9338989224309107 },      // e2
    },
};

constexpr RateDoubling steepFor48000 {

    {
        // up
        5.145027112750714,
        { -1.7718105336122925, -3.9191985150378583, 0.5965589137683472, 0.0 },   // n0
        { 2.547008655040366, -2.0124380769890884, -0.2336855228828579, 0.0 },    // n1
        { 0.6613421623281779, -1.3280125307303268, 0.45673674193265723, 0.0 },   // n2
        { 0.13848866884127095, -0.2454826749917594, -0.19139032035787748, 0.0 }, // n3
        { 0.030785352120062802, 0.4663999553184612, 1.5492212995832364, 0.0 },   // e1
        { 0.0021483317625197312, 0.07491743563571616, 0.6004075744421333, 0.0 }, // e2
    },
    {
        // down
        0.2084050120603803,
        { 0.11305995831061262, -0.46389458987164134, 0.1723588973306184, -0.010619517562057701 },  // n0
        { 0.6199977939673644, -0.5576148815942084, 0.051874734781564485, 0.0003190691958981559 },  // n1
        { 0.4289475305101298, -0.3952822062092699, 0.15012265253024412, -0.008677521393765136 },   // n2
        { 0.11186028569900786, -0.18355699978948575, 0.04202929982201237, -0.004177418785119375 }, // n3
        { -0.1567247646820934, 0.8437334052576849, 1.7307612825569059, 1.7919720796688368 },       // e1
        { 0.04384270682210674, 0.26790429341361166, 0.749204328947456, 0.9755738130212694 },       // e2
    },
};

// The second doubling (to four times the rate), whose band to remove starts far above the audio.
constexpr RateDoubling middle {

    {
        // up
        6.234794123577292,
        { -5.249447797440648, -0.4152547045864591, 0.0, 0.0 },    // n0
        { 1.6884838000762492, -0.3320162095630724, 0.0, 0.0 },    // n1
        { -0.14096839678070888, 0.5412283124270675, 0.0, 0.0 },   // n2
        { -0.154578040356102, -0.5053602059752166, 0.0, 0.0 },    // n3
        { -0.005135311392539772, 0.19679160788000127, 0.0, 0.0 }, // e1
        { 0.019434963456543827, 0.4301910329514148, 0.0, 0.0 },   // e2
    },
    {
        // down
        -4.768366432234448,
        { 6.040938706192255, -1.2273883229562774, 0.09147284597543992, 0.0 },   // n0
        { 0.5268069407320225, 0.07989797597313902, -0.12637063773417653, 0.0 }, // n1
        { 0.0, -0.4502067178232898, 0.12023639974666905, 0.0 },                 // n2
        { 0.0, -0.02431264177662574, -0.038838765045478695, 0.0 },              // n3
        { -0.007604910685908974, 0.7321827010770007, 0.9526621508973272, 0.0 }, // e1
        { 0.0, 0.13918561851141104, 0.7759518072080029, 0.0 },                  // e2
    },
};

static_assert (steepFor44100.up.leavesLastSectionUnused() && steepFor48000.up.leavesLastSectionUnused()
               && middle.up.leavesLastSectionUnused());

constexpr double narrowBandBelow = 48000.0;  // rates below this get the steeper first doubling
constexpr double twoFilteredBelow = 88200.0; // eight times the rate below this, four times from it
constexpr double linearLastBelow = 176400.0; // from here twice the rate, with one filtered doubling
} // namespace

OversamplingPlan oversamplingPlanFor (double sampleRate) noexcept
{
    OversamplingPlan plan;
    plan.filtered[0] = sampleRate < narrowBandBelow ? &steepFor44100 : &steepFor48000;
    plan.numFiltered = 1;
    if (sampleRate < twoFilteredBelow)
        plan.filtered[plan.numFiltered++] = &middle;
    plan.linearLast = sampleRate < linearLastBelow;
    return plan;
}

void CleanDriveFilters::prepare (double sampleRate) noexcept
{
    plan = oversamplingPlanFor (sampleRate);
    clear();
}

void CleanDriveFilters::clear() noexcept
{
    upStates = {};
    downStates = {};
    downInputs = {};
    std::fill (std::begin (linearUpPrevious), std::end (linearUpPrevious), 0.0);
    std::fill (std::begin (linearDownPrevious), std::end (linearDownPrevious), 0.0);
}

} // namespace quillmere
