// The parameter document: capture and restore, the version-1 migration, defaults for missing or
// unusable values, and what this version does not know surviving a restore.
#include "processor/StateTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

// Feeds parameter documents to restoreParameterState and reads the outcome from the live
// parameters or from a new capture. restore() parses the text and hands over ownership of the XML,
// together with the current version and the migration callback. A failed parse is reported but
// returns only from restore(), so the calling test goes on with its parameters unchanged. The test
// for missing and unusable values first moves the parameters elsewhere, so that a value merely
// left alone does not pass for a restored default.
void restore (QuillmereEffectsAudioProcessor& processor, const juce::String& document)
{
    auto xml = juce::parseXML (document);
    ASSERT_NE (xml, nullptr) << document;
    restoreParameterState (processor.parameters, currentStateVersion, migrateState, std::move (xml));
}

TEST (ParameterState, AFreshCaptureHoldsVersion13AndEveryDefault)
{
    QuillmereEffectsAudioProcessor processor;
    const auto xml = captureParameterState (processor.parameters, currentStateVersion);

    EXPECT_EQ (xml->getTagName(), "Parameters");
    // A literal, not currentStateVersion, so raising the version fails here until the test is
    // changed too.
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "13");
    EXPECT_EQ (xml->getNumChildElements(), 12);
    for (const auto* id : ParameterIds::all)
    {
        const auto* child = xml->getChildByAttribute ("id", id);
        ASSERT_NE (child, nullptr) << id;
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getDoubleAttribute ("value"), defaultOf (processor.parameters, id)) << id;
    }
    // Checks the stored text itself; the numeric comparison above would accept "60" as well.
    EXPECT_EQ (xml->getChildByAttribute ("id", "tremoloDepth")->getStringAttribute ("value"), "60.0");
}

TEST (ParameterState, RestoringACaptureGivesBackEveryValue)
{
    // The target starts at its defaults, so the source's values can reach it only through the
    // capture.
    QuillmereEffectsAudioProcessor source, target;
    setAwayFromDefaults (source.parameters);
    restoreParameterState (target.parameters, currentStateVersion, migrateState,
                           captureParameterState (source.parameters, currentStateVersion));
    EXPECT_EQ (allValues (target.parameters), awayFromDefaults());
}

TEST (ParameterState, VersionOneSwapsTheDottedAndTripletNotes)
{
    struct Case
    {
        const char* versionAttribute; // empty: no "stateVersion" at all
        const char* stored;
        float expected;
    };
    // Versions below 2, or none at all, have 3 and 4 exchanged; from 2 on, even at 40, which is
    // newer than the current version, the number is taken as it stands. "2.6" shows the order of
    // steps: it is rounded to 3 and then swapped to 4, where swapping first would miss it and end
    // at 3.
    const Case cases[] {
        { "", "3", 4.0f },
        { "", "4", 3.0f },
        { "", "2.6", 4.0f },
        { "", "2", 2.0f },
        { "", "5", 5.0f },
        { "", "0", 0.0f },
        { "", "8", 8.0f },
        { "stateVersion=\"1\"", "3", 4.0f },
        { "stateVersion=\"2\"", "3", 3.0f },
        { "stateVersion=\"2\"", "4", 4.0f },
        { "stateVersion=\"13\"", "4", 4.0f },
        { "stateVersion=\"40\"", "3", 3.0f },
        // A corrupt version below the first counts as the first, without running a step per number.
        { "stateVersion=\"0\"", "3", 4.0f },
        { "stateVersion=\"-2147483648\"", "4", 3.0f },
    };
    for (const auto& c : cases)
    {
        QuillmereEffectsAudioProcessor processor;
        restore (processor, juce::String ("<Parameters ") + c.versionAttribute
                                + "><PARAM id=\"tremoloNote\" value=\"" + c.stored + "\"/></Parameters>");
        EXPECT_EQ (parameterValue (processor.parameters, "tremoloNote"), c.expected)
            << c.versionAttribute << " " << c.stored;
    }
}

TEST (ParameterState, MissingOrUnusableValuesTakeTheDefault)
{
    // Only depth named: every other parameter goes to its default, the bypass included.
    QuillmereEffectsAudioProcessor processor;
    setAwayFromDefaults (processor.parameters);
    restore (processor,
             R"(<Parameters stateVersion="13"><PARAM id="tremoloDepth" value="20.0"/></Parameters>)");
    for (const auto* id : ParameterIds::all)
        EXPECT_EQ (parameterValue (processor.parameters, id),
                   juce::String (id) == "tremoloDepth" ? 20.0f : defaultOf (processor.parameters, id))
            << id;

    struct Case
    {
        // Holds the whole attribute, so that a row can also leave it out.
        const char* valueAttribute;
        float expected;
    };
    // A missing or non-finite value gives the default, 60. Text without a number is different:
    // "abc" reads as 0 and stays 0. Finite numbers are clamped to 0 to 100 and rounded to whole
    // percents, so 150 gives 100 and 42.4 gives 42.
    const Case cases[] {
        { R"(value="inf")", 60.0f },  { R"(value="-inf")", 60.0f },
        { R"(value="nan")", 60.0f },  { "", 60.0f },
        { R"(value="abc")", 0.0f },   { R"(value="150")", 100.0f },
        { R"(value="-5")", 0.0f },    { R"(value="42.4")", 42.0f },
        { R"(value=" 25 ")", 25.0f },
    };
    for (const auto& c : cases)
    {
        // No row expects 33, so a restore that left the old value alone would be seen.
        setParameter (processor.parameters, "tremoloDepth", 33.0f);
        restore (processor, juce::String (R"(<Parameters stateVersion="13"><PARAM id="tremoloDepth" )")
                                + c.valueAttribute + "/></Parameters>");
        EXPECT_EQ (parameterValue (processor.parameters, "tremoloDepth"), c.expected) << c.valueAttribute;
    }

    // An infinite gain is no gain at all, not the loudest one.
    setParameter (processor.parameters, "outputGain", -6.0f);
    restore (processor, R"(<Parameters stateVersion="13"><PARAM id="outputGain" value="inf"/></Parameters>)");
    EXPECT_EQ (parameterValue (processor.parameters, "outputGain"), 0.0f);
}

TEST (ParameterState, WhatThisVersionDoesNotKnowIsKeptAndWrittenAgain)
{
    QuillmereEffectsAudioProcessor processor;
    restore (
        processor,
        R"(<Parameters stateVersion="13" futureSetting="x">)"
        R"(<PARAM id="tremoloWobble" value="3.0"/><PARAM id="tremoloDepth" value="70.0"/></Parameters>)");
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloDepth"), 70.0f);

    const auto xml = captureParameterState (processor.parameters, currentStateVersion);
    EXPECT_EQ (xml->getStringAttribute ("futureSetting"), "x");
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "13");
    // The twelve known parameters plus the unknown one; the restored depth must not add a second
    // element of its own.
    EXPECT_EQ (xml->getNumChildElements(), 13);
    const auto* unknown = xml->getChildByAttribute ("id", "tremoloWobble");
    ASSERT_NE (unknown, nullptr);
    EXPECT_EQ (unknown->getStringAttribute ("value"), "3.0");
}

} // namespace
} // namespace quillmere
