// The state block the host keeps in its projects, and the host's program list: the documented
// block, round trips with the preset and locked parameters, and bad blocks changing nothing.
#include "processor/StateTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

// Written low byte first, so the block starts with the bytes 56 43 32 21 that the first test below
// checks one by one.
constexpr juce::uint32 blockMagic = 0x21324356;

// Goes through the base class interface, as a host does, so the tests see the same bytes that a
// project would store.
juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// The counterpart of stateOf. It passes on whatever it is given, including a block of size 0, so
// that refusing bad data is left to the processor.
void load (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** A block laid out by hand: magic, stored length, text and the closing zero byte. */
juce::MemoryBlock rawBlock (juce::uint32 magic, juce::int32 length, const juce::String& text)
{
    // JUCE's stream writes integers low byte first. The length is written as given and not
    // measured, which lets a test claim a length that does not fit the text.
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (magic));
    out.writeInt (length);
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A block with a correct header: the stored length counts the UTF-8 bytes without the closing
// zero, so the whole block is 9 bytes longer than its text.
juce::MemoryBlock blockFor (const juce::String& xml)
{
    return rawBlock (blockMagic, static_cast<juce::int32> (xml.getNumBytesAsUTF8()), xml);
}

/** What a state block may change: the parameters and the preset manager's state. */
struct Snapshot
{
    std::map<juce::String, float> values;
    juce::String name;
    int factoryIndex;
    bool modified;
    juce::StringArray locked;

    // Copies the values at the moment of construction, so a snapshot taken before a load stays as
    // it was. The clean drive is not part of it and is checked in a test of its own.
    explicit Snapshot (QuillmereEffectsAudioProcessor& p)
        : values (allValues (p.parameters))
        , name (p.presetManager.getCurrentName())
        , factoryIndex (p.presetManager.getCurrentFactoryIndex())
        , modified (p.presetManager.isModified())
        , locked (p.presetManager.getLockedParameters())
    {
    }

    // The values are compared exactly, with no tolerance: a restored parameter has to be the same
    // float.
    bool operator== (const Snapshot& other) const
    {
        return values == other.values && name == other.name && factoryIndex == other.factoryIndex
               && modified == other.modified && locked == other.locked;
    }
};

// Restoring a name that is no factory preset scans the preset folders: keep them in a temporary home.
class HostState : public testing::Test
{
protected:
    // As a fixture member it exists before the test body creates a processor and is removed after
    // that processor is gone.
    TemporaryHome home;
};

// Reads the block byte by byte instead of loading it back, so a change made to saving and loading
// alike would still be noticed. Projects hold this layout, and it has to stay readable.
TEST_F (HostState, AFreshInstanceSavesTheDocumentedBlock)
{
    QuillmereEffectsAudioProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto size = block.getSize();

    // A 4-byte magic, a 4-byte length and the closing zero make 9 bytes. A block no longer than
    // that holds no text, and the reads below need some.
    ASSERT_GT (size, 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, size - 9);
    EXPECT_EQ (bytes[size - 1], 0);

    const auto text =
        juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), static_cast<int> (length));
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)")) << text;
    // The document is a single line: the space after the XML declaration takes the place of a line
    // break.
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Parameters");
    // Compared by index, so the order of the attributes is fixed along with their names and
    // values.
    const std::pair<const char*, const char*> attributes[] { { "stateVersion", "13" },
                                                             { "preset", "Default" },
                                                             { "presetModified", "0" },
                                                             { "locked", "" },
                                                             { "cleanDrive", "0" } };
    // A fatal check, because the loop below indexes the expected attributes by position.
    ASSERT_EQ (xml->getNumAttributes(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (xml->getAttributeName (i), attributes[i].first);
        EXPECT_EQ (xml->getAttributeValue (i), attributes[i].second);
    }
    EXPECT_EQ (xml->getNumChildElements(), 12);
    // Parameters are looked up by id, so their order in the document is left open.
    for (const auto* id : ParameterIds::all)
        EXPECT_EQ (xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"),
                   defaultOf (processor.parameters, id));
}

// The source and target share nothing but the block, so whatever matches afterwards has travelled
// through it.
TEST_F (HostState, SavingAndRestoringKeepsValuesPresetModifiedMarkAndLockedList)
{
    // Three kinds of state: an untouched factory preset, a factory preset that was edited and has
    // locks, and the name of a preset that exists neither in the factory list nor in the temporary
    // home. The last one must keep its name and its modified mark although there is nothing to
    // load for it.
    const std::function<void (QuillmereEffectsAudioProcessor&)> setups[] {
        [] (QuillmereEffectsAudioProcessor& p) { p.setCurrentProgram (6); },
        [] (QuillmereEffectsAudioProcessor& p)
        {
            p.presetManager.loadFactoryPreset (9);
            setParameter (p.parameters, "tremoloDepth", 45.0f);
            p.presetManager.setParameterLocked ("tremoloDepth", true);
            p.presetManager.setParameterLocked ("tremoloShape", true);
        },
        [] (QuillmereEffectsAudioProcessor& p)
        {
            setAwayFromDefaults (p.parameters);
            p.presetManager.restoreCurrentPreset ("Lost Song", true);
        },
    };
    for (const auto& setup : setups)
    {
        // A new pair for each setup, so that locks or values from one setup cannot make the next
        // one pass.
        QuillmereEffectsAudioProcessor source, target;
        setup (source);
        load (target, stateOf (source));
        EXPECT_TRUE (Snapshot (target) == Snapshot (source)) << target.presetManager.getCurrentName();
        // Follows from the index and the modified mark: 6 for the first setup, and 0 for the
        // edited and the unknown preset.
        EXPECT_EQ (target.getCurrentProgram(), source.getCurrentProgram());
    }
}

// Walks one target through a series of loads, so the order of the steps counts: the flag is
// switched on again before each load that is expected to clear it or to leave it alone.
TEST_F (HostState, TheCleanDriveIsKeptWithTheInstanceAndNotWithItsPresets)
{
    QuillmereEffectsAudioProcessor source;
    EXPECT_FALSE (source.isCleanDrive());
    source.setCleanDrive (true);
    const auto withClean = stateOf (source);
    // The text starts after the 8 header bytes and ends with the closing zero, so it can be read
    // as a C string.
    EXPECT_TRUE (
        juce::String (static_cast<const char*> (withClean.getData()) + 8).contains (R"(cleanDrive="1")"));

    QuillmereEffectsAudioProcessor target;
    load (target, withClean);
    EXPECT_TRUE (target.isCleanDrive());

    // Presets and programs change the sound's parameters, not the instance's choice.
    target.presetManager.loadFactoryPreset (3);
    // Three routes to another preset, by index, by host program and by stepping, and none of them
    // may touch the flag.
    target.setCurrentProgram (6);
    target.presetManager.stepPreset (1);
    EXPECT_TRUE (target.isCleanDrive());

    // A state saved before the choice existed (no attribute) plays with the standard drive.
    load (target,
          blockFor (R"(<Parameters stateVersion="13" preset="Default" presetModified="0" locked=""/>)"));
    EXPECT_FALSE (target.isCleanDrive());
    // Back to true first. Otherwise the flag would already be false and the load below would prove
    // nothing.
    target.setCleanDrive (true);
    load (target, blockFor (R"(<Parameters stateVersion="13" cleanDrive="0"/>)"));
    EXPECT_FALSE (target.isCleanDrive());

    // A block that is refused changes nothing, the choice included.
    target.setCleanDrive (true);
    // A stored length of zero makes the block invalid, so it is dropped before any attribute is
    // read.
    load (target, rawBlock (blockMagic, 0, {}));
    EXPECT_TRUE (target.isCleanDrive());
}

TEST_F (HostState, ModifiedMarkAndLockedListAreReadAsWritten)
{
    struct ModifiedCase
    {
        const char* attribute;
        bool modified;
    };
    // In these rows the first character that is not a space decides: 1, t, y or Y means modified,
    // while 0, f, n, an empty value or a missing attribute means unmodified.
    const ModifiedCase modifiedCases[] {
        { R"(presetModified="1")", true },
        { R"(presetModified="true")", true },
        { R"(presetModified="yes")", true },
        { R"(presetModified=" Y")", true },
        { R"(presetModified="0")", false },
        { R"(presetModified="false")", false },
        { R"(presetModified="no")", false },
        { R"(presetModified="")", false },
        { "", false },
    };
    for (const auto& c : modifiedCases)
    {
        QuillmereEffectsAudioProcessor processor;
        load (processor, blockFor (juce::String (R"(<Parameters stateVersion="13" preset="Slow Pulse" )")
                                   + c.attribute + "/>"));
        // Slow Pulse is number 2 in the factory list, so the name was resolved to its index and
        // not just kept as text.
        EXPECT_EQ (processor.presetManager.getCurrentFactoryIndex(), 2) << c.attribute;
        EXPECT_EQ (processor.presetManager.isModified(), c.modified) << c.attribute;
    }

    struct LockedCase
    {
        const char* attribute;
        juce::StringArray locked;
    };
    // A repeated id is kept once, the order is the one written, and an empty or missing list means
    // no locks.
    const LockedCase lockedCases[] {
        { R"(locked="tremoloDepth,tremoloDepth")", { "tremoloDepth" } },
        { R"(locked="tremoloShape,outputGain")", { "tremoloShape", "outputGain" } },
        { R"(locked="")", {} },
        { "", {} },
    };
    for (const auto& c : lockedCases)
    {
        QuillmereEffectsAudioProcessor processor;
        // This lock appears in none of the lists, so it shows that loading replaces the locks
        // instead of adding to them.
        processor.presetManager.setParameterLocked ("tremoloDrive", true);
        load (processor, blockFor (juce::String (R"(<Parameters stateVersion="13" )") + c.attribute + "/>"));
        EXPECT_EQ (processor.presetManager.getLockedParameters(), c.locked) << c.attribute;
    }
}

TEST_F (HostState, BadBlocksChangeNothing)
{
    // Its preset and depth differ from the state prepared in the loop below, so a bad block that
    // was applied after all would change the snapshot.
    const juce::String valid =
        R"(<?xml version="1.0" encoding="UTF-8"?> <Parameters stateVersion="13" preset="Deep Swell" )"
        R"(presetModified="0" locked=""><PARAM id="tremoloDepth" value="20.0"/></Parameters>)";
    const auto validLength = static_cast<juce::int32> (valid.getNumBytesAsUTF8());

    juce::MemoryBlock randomBytes (512);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (7);
    random.fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The first rows break the header: too short, another magic, or a length that is zero,
    // negative or beyond the data. The cut text has 60 characters but still claims the full
    // length. The later rows, from the text that is not XML on, have a correct header and must be
    // refused for their content.
    const Case cases[] {
        { "empty", {} },
        { "header only", juce::MemoryBlock (rawBlock (blockMagic, validLength, valid).getData(), 8) },
        { "random bytes", randomBytes },
        { "wrong magic", rawBlock (0x21324357, validLength, valid) },
        { "zero length", rawBlock (blockMagic, 0, valid) },
        { "negative length", rawBlock (blockMagic, -1, valid) },
        { "length past the end of cut text", rawBlock (blockMagic, validLength, valid.substring (0, 60)) },
        { "not XML", blockFor ("a state of some other kind") },
        { "another root", blockFor (R"(<Preset preset="Deep Swell" presetModified="1" locked="">)"
                                    R"(<PARAM id="tremoloDepth" value="20.0"/></Preset>)") },
        { "a root in another letter case",
          blockFor (R"(<parameters stateVersion="13" preset="Deep Swell" locked="">)"
                    R"(<PARAM id="tremoloDepth" value="20.0"/></parameters>)") },
        { "a processing instruction inside an element",
          blockFor (R"(<?xml version="1.0"?><Parameters stateVersion="13"><?x?>text</Parameters>)") },
    };
    for (const auto& c : cases)
    {
        // Moves the preset, the modified mark and the locks away from their defaults first, so a
        // load that resets to defaults is caught as well as one that applies the block.
        QuillmereEffectsAudioProcessor processor;
        processor.presetManager.loadFactoryPreset (2);
        setParameter (processor.parameters, "tremoloShape", 25.0f);
        processor.presetManager.setParameterLocked ("tremoloDrive", true);
        const Snapshot before (processor);

        load (processor, c.block);
        EXPECT_TRUE (Snapshot (processor) == before) << c.what;
    }
}

/** The text of a state block, for messages. */
juce::String textOf (const juce::MemoryBlock& block)
{
    // Skips the magic and the length. The size passed on still includes the closing zero.
    return juce::String::createStringFromData (static_cast<const char*> (block.getData()) + 8,
                                               static_cast<int> (block.getSize()) - 8);
}

// These documents are accepted, and the test leaves open which value a damaged entry ends up with.
// It demands that one load settles the matter: saving, loading that and saving again must give
// identical bytes, or a project would drift a little with each save.
TEST_F (HostState, DamagedDocumentsRestoreToAStateThatSavesBackUnchanged)
{
    const auto param = [] (const char* id, const char* rest)
    { return juce::String ("<PARAM id=\"") + id + "\" " + rest + "/>"; };
    const auto document = [] (const juce::String& params, const char* presetName = "Quarter Pulse")
    {
        return juce::String (
                   R"(<?xml version="1.0" encoding="UTF-8"?> <Parameters stateVersion="13" preset=")")
               + presetName + R"(" presetModified="1" locked="">)" + params + "</Parameters>";
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // XX holds the place for the bad bytes, since they cannot be written through a string of valid
    // text. Overwriting two bytes with two keeps the stored length correct.
    juce::MemoryBlock invalidUtf8 =
        blockFor (document (param ("tremoloDepth", R"(value="20.0")"), "Swell XX"));
    // Stops one short of the end because each step also reads the following byte. The byte 0xff
    // cannot occur anywhere in valid UTF-8.
    for (auto i = 0; i + 1 < static_cast<int> (invalidUtf8.getSize()); ++i)
        if (invalidUtf8[i] == 'X' && invalidUtf8[i + 1] == 'X')
            invalidUtf8[i] = invalidUtf8[i + 1] = static_cast<char> (0xff);

    const Case cases[] {
        { "a value given twice",
          blockFor (document (param ("tremoloCrossover", R"(value="900.Note" value="5.0")"))) },
        { "a value that is text", blockFor (document (param ("tremoloDepth", R"(value="deep")"))) },
        { "a value out of range", blockFor (document (param ("tremoloCrossover", R"(value="25000")"))) },
        { "a parameter given twice", blockFor (document (param ("tremoloDepth", R"(value="20")")
                                                         + param ("tremoloDepth", R"(value="80")"))) },
        { "bytes that are not UTF-8", invalidUtf8 },
    };
    for (const auto& c : cases)
    {
        QuillmereEffectsAudioProcessor processor;
        load (processor, c.block);
        const auto saved = stateOf (processor);
        // Loads into the same processor on purpose, on top of the state that the damaged block
        // produced.
        load (processor, saved);
        const auto savedAgain = stateOf (processor);
        EXPECT_TRUE (saved == savedAgain) << c.what << "\n" << textOf (saved) << "\n" << textOf (savedAgain);
    }
}

TEST (Programs, TheHostSeesTheElevenFactoryPresets)
{
    QuillmereEffectsAudioProcessor processor;
    // The position in this list is the program number that a host stores, so the order matters as
    // much as the names. The other tests count on it too, with 2 for Slow Pulse and 6 for Quarter
    // Pulse.
    const juce::StringArray names { "Default",         "Swirl Tremolo", "Slow Pulse",    "Fast Shimmer",
                                    "Subtle Movement", "Deep Swell",    "Quarter Pulse", "Eighth Chop",
                                    "Triplet Throb",   "Stereo Swirl",  "Square Chop" };
    ASSERT_EQ (processor.getNumPrograms(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (processor.getProgramName (i), names[i]);
    // The two numbers just outside the range, -1 and 11, give an empty name.
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (names.size()), "");
}

// One processor goes through a sequence in which each step builds on the one before: load a
// program, edit it, choose the program shown, load again, choose one out of range, and switch to a
// user preset.
TEST (Programs, TheCurrentProgramIsTheUnmodifiedFactoryPreset)
{
    QuillmereEffectsAudioProcessor processor;
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    processor.setCurrentProgram (6);
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (processor.presetManager.getCurrentName(), "Quarter Pulse");
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloSync"), 1.0f);
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloNote"), 5.0f);
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloDepth"), 80.0f);

    // Modified, it shows as program 0; choosing that program again changes nothing.
    setParameter (processor.parameters, "tremoloDepth", 81.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // A host may send back the number it has just read. Here 0 is already the current program, so
    // the call must not load Default over the edit.
    processor.setCurrentProgram (0);
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloDepth"), 81.0f);
    EXPECT_EQ (processor.presetManager.getCurrentName(), "Quarter Pulse");

    // While edited, the preset shows as 0, so 6 counts as a change and loads the stored values
    // again: the depth returns from 81 to 80.
    processor.setCurrentProgram (6);
    EXPECT_EQ (parameterValue (processor.parameters, "tremoloDepth"), 80.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 6);

    // One past the last program, which is 10, so the request is ignored.
    processor.setCurrentProgram (11);
    EXPECT_EQ (processor.getCurrentProgram(), 6);

    // A user preset shows as program 0 too.
    processor.presetManager.setCurrentPreset ("Mine", -1, "/presets/Mine.quillmere-preset");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST_F (HostState, ThePresetManagerTellsTheHostWhenTheProgramChanged)
{
    struct ProgramChanges : juce::AudioProcessorListener
    {
        int count = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // JUCE reports several kinds of change through this callback, and the test counts
            // those that mark the program as changed.
            count += details.programChanged ? 1 : 0;
        }
    };

    QuillmereEffectsAudioProcessor processor;
    ProgramChanges changes;
    processor.addListener (&changes);

    processor.setCurrentProgram (3); // the host's own choice needs no notice
    EXPECT_EQ (changes.count, 0);
    // A step made inside the plug-in, which the host cannot know about, so exactly one notice has
    // to follow.
    processor.presetManager.stepPreset (1);
    EXPECT_EQ (changes.count, 1);
    // Saving makes the new user preset the current one, which changes the program the host should
    // show. The file goes to the fixture's temporary home.
    ASSERT_TRUE (processor.presetManager.savePreset ("Mine").wasOk());
    EXPECT_EQ (changes.count, 2);
    // An empty name is refused, and a failed save must not send a notice.
    EXPECT_TRUE (processor.presetManager.savePreset ("").failed());
    EXPECT_EQ (changes.count, 2);

    // The listener is declared after the processor and so is destroyed first, which is why it has
    // to be removed here.
    processor.removeListener (&changes);
}

} // namespace
} // namespace quillmere
