// Reading the faceplate layout document: the embedded document and malformed ones.
#include "editor/FaceplateLayout.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
// The document's numbers are written to the hundredth; sums of them are compared to well within that.
testing::AssertionResult near (const juce::Rectangle<float>& a, const juce::Rectangle<float>& b)
{
    // A tenth of the document's smallest step: the float error of adding 2 to a coordinate passes,
    // while a rectangle that is off by 0.01 in a single field fails.
    constexpr float tolerance = 0.001f;
    if (std::abs (a.getX() - b.getX()) <= tolerance && std::abs (a.getY() - b.getY()) <= tolerance
        && std::abs (a.getWidth() - b.getWidth()) <= tolerance
        && std::abs (a.getHeight() - b.getHeight()) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << a.toString() << " is not " << b.toString();
}

FaceplateLayout embeddedLayout()
{
    return FaceplateLayout::parse (
        juce::String::createStringFromData (BinaryData::layout_json, BinaryData::layout_jsonSize));
}

// The result refers into the layout passed in, so callers keep that layout in a named variable;
// one made inside the call would be destroyed while the reference was still in use. A missing
// parameter throws, which GoogleTest reports as a failure of the running test.
const KnobLayout& knobFor (const FaceplateLayout& layout, const juce::String& param)
{
    for (const auto& knob : layout.knobs)
        if (knob.param == param)
            return knob;
    throw std::runtime_error ("no knob for " + param.toStdString());
}
} // namespace

TEST (FaceplateLayout, EmbeddedDocumentHoldsEveryControl)
{
    const auto layout = embeddedLayout();

    EXPECT_EQ (layout.width, 1600.0f);
    EXPECT_EQ (layout.height, 720.0f);
    EXPECT_EQ (layout.assetScale, 2.0f);

    const std::vector<juce::String> order { "tremoloSpeed",     "tremoloDepth",   "tremoloShape",
                                            "tremoloCrossover", "tremoloBalance", "tremoloDrive",
                                            "tremoloStereo",    "outputGain" };
    // Asserted before the loop, which uses the indices of order on the parsed knobs and would read
    // past their end if there were fewer.
    ASSERT_EQ (layout.knobs.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ (layout.knobs[i].param, order[i]);
        // The radius grows with the knob's scale: 44 x 0.86 = 37.84 for the speed knob. A product
        // of floats need not match the parsed number to the last bit, hence the comparison that
        // allows a few units of rounding.
        EXPECT_FLOAT_EQ (layout.knobs[i].hitRadius, 44.0f * layout.knobs[i].scale) << order[i];
        EXPECT_EQ (layout.knobs[i].alternate.has_value(), i == 0) << order[i];
    }

    ASSERT_EQ (layout.buttons.size(), 1u);
    EXPECT_EQ (layout.buttons[0].param, "tremoloOn");
    EXPECT_EQ (layout.buttons[0].rect, juce::Rectangle<float> (624.28f, 635.0f, 40.0f, 40.0f));

    ASSERT_EQ (layout.switches.size(), 2u);
    EXPECT_EQ (layout.switches[0].param, "masterBypass");
    EXPECT_EQ (layout.switches[0].rect, juce::Rectangle<float> (1369.0f, 77.0f, 36.0f, 56.0f));
    EXPECT_EQ (layout.switches[1].param, "tremoloSync");
    EXPECT_EQ (layout.switches[1].rect, juce::Rectangle<float> (724.86f, 272.0f, 36.0f, 56.0f));

    ASSERT_EQ (layout.sections.size(), 2u);
    EXPECT_EQ (layout.sections[0], juce::Rectangle<float> (74.0f, 178.0f, 1164.02f, 510.0f));
    EXPECT_EQ (layout.sections[1], juce::Rectangle<float> (1252.02f, 178.0f, 269.98f, 510.0f));
}

TEST (FaceplateLayout, SpeedKnobAndItsNoteScale)
{
    const auto layout = embeddedLayout();
    const auto& speed = knobFor (layout, "tremoloSpeed");

    EXPECT_EQ (speed.colour, "red");
    EXPECT_TRUE (speed.reversed);
    EXPECT_EQ (speed.centre, juce::Point<float> (916.59f, 297.0f));
    EXPECT_FLOAT_EQ (speed.scale, 0.86f);
    ASSERT_EQ (speed.labels.size(), 9u);
    // Labels run clockwise from the lower left to the lower right, even on a reversed scale. y
    // grows downwards, so 335.19 is below the centre's 297, and both middles lie about 43.8 from
    // its x: 916.59 - 872.8 on the left, 960.37 - 916.59 on the right.
    EXPECT_EQ (speed.labels.front(), juce::Rectangle<float> (867.7f, 335.19f, 10.2f, 11.18f));
    EXPECT_EQ (speed.labels.back(), juce::Rectangle<float> (956.54f, 335.19f, 7.66f, 11.18f));

    ASSERT_TRUE (speed.alternate.has_value());
    const auto& note = *speed.alternate;
    EXPECT_EQ (note.param, "tremoloNote");
    EXPECT_EQ (note.switchParam, "tremoloSync");
    EXPECT_FALSE (note.reversed);
    EXPECT_EQ (note.showFrom, 0.5f);
    ASSERT_EQ (note.labels.size(), 9u);
    EXPECT_EQ (note.labels[4], juce::Rectangle<float> (906.91f, 229.49f, 19.38f, 11.18f));

    // Every printed value, hertz and note, grown by 2, then the unit line twice.
    ASSERT_EQ (note.patches.size(), 20u);
    for (size_t i = 0; i < 9; ++i)
    {
        // The first nine patches belong to the hertz labels and the next nine to the notes.
        // Growing by 2 applies to each side: the first label, 10.2 x 11.18 at (867.7, 335.19),
        // becomes 14.2 x 15.18 at (865.7, 333.19).
        EXPECT_TRUE (near (note.patches[i], speed.labels[i].expanded (2.0f))) << i;
        EXPECT_TRUE (near (note.patches[9 + i], note.labels[i].expanded (2.0f))) << i;
    }
    EXPECT_EQ (note.patches[18], juce::Rectangle<float> (899.72f, 370.0f, 33.75f, 20.0f));
    // The unit line has to stay last, because the knob test finds it with patches.back().
    EXPECT_EQ (note.patches[19], note.patches[18]);
}

TEST (FaceplateLayout, BalanceTickMarksStayOnTheScale)
{
    const auto layout = embeddedLayout();
    const auto& balance = knobFor (layout, "tremoloBalance");

    ASSERT_EQ (balance.labels.size(), 5u);
    // Tick marks have a place but no print, so width and height are 0. They must survive as
    // entries: clicking labels 1 and 3 sets -50 and 50, and dropping either would shift the
    // indices after it.
    EXPECT_EQ (balance.labels[1], juce::Rectangle<float> (511.92f, 503.3f, 0.0f, 0.0f));
    EXPECT_EQ (balance.labels[3], juce::Rectangle<float> (626.33f, 503.3f, 0.0f, 0.0f));
}

TEST (FaceplateLayout, MissingAndMistypedEntriesReadAsDefaults)
{
    const auto layout = FaceplateLayout::parse (R"({
        "height": 300, "assetScale": 1.5,
        "knobs": [
            { "param": "plain", "labels": { "rect": { "x": 1, "y": 2, "w": 3, "h": 4 } } },
            { "param": "noShowFrom", "alternate": { "param": "b", "switch": "s", "patches": [ { "x": 5, "w": 6 } ] },
              "labels": [ { "text": "no rect" }, { "rect": { "x": 7, "y": 8, "w": 0, "h": 0 } } ] },
            { "param": "showFromZero", "reversed": true, "alternate": { "showFrom": 0, "reversed": true } },
            "not an object"
        ],
        "buttons": [ { "param": "lamp" } ],
        "switches": { "param": "notAnArray" },
        "sections": [ { "title": "no rect" } ]
    })");

    EXPECT_EQ (layout.width, 0.0f) << "an absent width replaces the value before reading";
    EXPECT_EQ (layout.height, 300.0f);
    EXPECT_EQ (layout.assetScale, 1.5f);
    ASSERT_EQ (layout.knobs.size(), 4u);

    const auto& plain = layout.knobs[0];
    EXPECT_TRUE (plain.labels.empty()) << "labels holding an object";
    EXPECT_FALSE (plain.alternate.has_value());
    EXPECT_EQ (plain.scale, 0.0f);
    EXPECT_EQ (plain.hitRadius, 0.0f);
    EXPECT_EQ (plain.centre, juce::Point<float>());
    EXPECT_FALSE (plain.reversed);
    EXPECT_TRUE (plain.colour.isEmpty());

    const auto& noShowFrom = layout.knobs[1];
    ASSERT_EQ (noShowFrom.labels.size(), 2u);
    EXPECT_EQ (noShowFrom.labels[0], juce::Rectangle<float>()) << "a label without rect";
    EXPECT_EQ (noShowFrom.labels[1], juce::Rectangle<float> (7.0f, 8.0f, 0.0f, 0.0f)) << "zero size is kept";
    ASSERT_TRUE (noShowFrom.alternate.has_value());
    // No showFrom was given, so it reads as 0.5, unlike the other absent numbers, which read as 0.
    // The third knob gives an explicit 0 and must keep it, so the parser cannot treat 0 as absent.
    EXPECT_EQ (noShowFrom.alternate->showFrom, 0.5f);
    EXPECT_EQ (noShowFrom.alternate->param, "b");
    EXPECT_EQ (noShowFrom.alternate->switchParam, "s");
    EXPECT_TRUE (noShowFrom.alternate->labels.empty());
    ASSERT_EQ (noShowFrom.alternate->patches.size(), 1u);
    EXPECT_EQ (noShowFrom.alternate->patches[0], juce::Rectangle<float> (5.0f, 0.0f, 6.0f, 0.0f));

    const auto& showFromZero = layout.knobs[2];
    EXPECT_TRUE (showFromZero.reversed);
    ASSERT_TRUE (showFromZero.alternate.has_value());
    EXPECT_EQ (showFromZero.alternate->showFrom, 0.0f);
    EXPECT_TRUE (showFromZero.alternate->reversed);

    EXPECT_TRUE (layout.knobs[3].param.isEmpty()) << "a malformed entry is still appended";

    ASSERT_EQ (layout.buttons.size(), 1u);
    EXPECT_EQ (layout.buttons[0].param, "lamp");
    EXPECT_EQ (layout.buttons[0].rect, juce::Rectangle<float>());
    // An object where an array belongs gives an empty list, whereas a bad entry inside an array,
    // such as the string among the knobs, still takes up a place with default values.
    EXPECT_TRUE (layout.switches.empty());
    ASSERT_EQ (layout.sections.size(), 1u);
    EXPECT_EQ (layout.sections[0], juce::Rectangle<float>()) << "a section without rect";
}

TEST (FaceplateLayout, TextThatIsNotJsonGivesAnEmptyLayout)
{
    // The second text breaks off after a readable width, which must not leak into the result. The
    // last is valid JSON, but its root is an array and has no named properties to read.
    for (const auto* text : { "", "{ \"width\": 1600, ", "not json", "[1600, 720]" })
    {
        const auto layout = FaceplateLayout::parse (text);
        EXPECT_EQ (layout.width, 0.0f) << text;
        EXPECT_EQ (layout.height, 0.0f) << text;
        EXPECT_EQ (layout.assetScale, 0.0f) << text;
        EXPECT_TRUE (layout.knobs.empty() && layout.buttons.empty() && layout.switches.empty()) << text;
    }
}
