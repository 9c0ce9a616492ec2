// The clean drive's filters, their choice by sample rate, and their states.
//
// Each filter is minimum-phase (its zeros on the unit circle, its poles inside), designed for the
// least group delay at 1 kHz that keeps every alias of the curve's harmonics and every product of
// an image at least 90 dB below a full-drive tone, measured with a 4987 Hz sine at -6 dBFS at 44.1,
// 48 and 96 kHz: the stopbands where the harmonics and images would fold into the audio band are
// deepest (80 dB and more from 34 kHz at 48 kHz, where a full-drive tone's strongest harmonics lie)
// and shallower just above 20 kHz, where material carries little. Passbands are flat to 0.05 dB up
// to 15.5 kHz. At 48 kHz the whole way up and down adds 1.97 samples of group delay at 1 kHz.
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
        14.082575805429435,
        { -8.125848025210727, -6.281346995232845, 0.3665435649623194, 0.0 },      // n0
        { 0.779123109106825, 0.17367279566492777, -0.7014238356541483, 0.0 },     // n1
        { 0.35802643741574375, 0.67418635397426, -0.05978407035043676, 0.0 },     // n2
        { -0.04399910847803085, 0.6065466341626199, -0.5699792003279116, 0.0 },   // n3
        { -0.049470729888508126, 0.08360730913122669, 1.2253889152270618, 0.0 },  // e1
        { 0.0006128182659243469, 0.03118179749581206, 0.46380521888624515, 0.0 }, // e2
    },
    {
        // down
        0.08398794935992968,
        { 0.22613540939633406, -0.5322879610265903, 0.26762594797080713, -0.03656165780014987 },    // n0
        { 0.5631830228768804, -0.6277626464219593, 0.11652590244029337, 0.003734870833887826 },     // n1
        { 0.3896730263186959, -0.44914072275328526, 0.21438260492086533, -0.03399764745393664 },    // n2
        { 0.09544501282442414, -0.13107957015837493, 0.0010703674375327349, 0.008793167002062858 }, // n3
        { -0.3267272805488849, 0.5327418999973715, 1.4125530835549696, 1.9112434535446832 },        // e1
        { 0.07333003791469891, 0.25689204874325855, 0.6382387259991082, 0.9338989224309109 },       // e2
    },
};

constexpr RateDoubling steepFor48000 {

    {
        // up
        5.145027112751415,
        { -1.7718105336128744, -3.9191985150379973, 0.5965589137683671, 0.0 },    // n0
        { 2.547008655040486, -2.0124380769891452, -0.23368552288288835, 0.0 },    // n1
        { 0.6613421623282199, -1.3280125307303647, 0.45673674193266856, 0.0 },    // n2
        { 0.13848866884128408, -0.24548267499175672, -0.19139032035789993, 0.0 }, // n3
        { 0.030785352120062805, 0.4663999553184611, 1.549221299583236, 0.0 },     // e1
        { 0.002148331762519732, 0.07491743563571616, 0.6004075744421332, 0.0 },   // e2
    },
    {
        // down
        0.20840501206062562,
        { 0.11305995831030007, -0.4638945898716658, 0.17235889733075843, -0.010619517562106027 },   // n0
        { 0.6199977939677896, -0.5576148815948035, 0.05187473478170207, 0.000319069195936435 },     // n1
        { 0.42894753051056855, -0.39528220620956267, 0.150122652530391, -0.008677521393807014 },    // n2
        { 0.11186028569914716, -0.18355699978979542, 0.042029299822122494, -0.004177418785096879 }, // n3
        { -0.15672476468209337, 0.8437334052576851, 1.7307612825569056, 1.7919720796688372 },       // e1
        { 0.04384270682210673, 0.2679042934136117, 0.749204328947456, 0.9755738130212693 },         // e2
    },
};

// The second doubling (to four times the rate), whose band to remove starts far above the audio.
constexpr RateDoubling middle {

    {
        // up
        6.234794123577247,
        { -5.249447797440595, -0.41525470458646657, 0.0, 0.0 },   // n0
        { 1.6884838000762317, -0.3320162095630629, 0.0, 0.0 },    // n1
        { -0.14096839678070922, 0.541228312427058, 0.0, 0.0 },    // n2
        { -0.1545780403560994, -0.5053602059752134, 0.0, 0.0 },   // n3
        { -0.005135311392539754, 0.19679160788000094, 0.0, 0.0 }, // e1
        { 0.019434963456543834, 0.43019103295141464, 0.0, 0.0 },  // e2
    },
    {
        // down
        -4.768366432234889,
        { 6.040938706192732, -1.2273883229563045, 0.09147284597543122, 0.0 },   // n0
        { 0.526806940732071, 0.07989797597313343, -0.12637063773418356, 0.0 },  // n1
        { 0.0, -0.4502067178232965, 0.1202363997466718, 0.0 },                  // n2
        { 0.0, -0.024312641776628632, -0.03883876504549259, 0.0 },              // n3
        { -0.007604910685908974, 0.7321827010770007, 0.9526621508973275, 0.0 }, // e1
        { 0.0, 0.1391856185114111, 0.7759518072080027, 0.0 },                   // e2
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
