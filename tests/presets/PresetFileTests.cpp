// User preset files: folders, legal names, the file a save writes, reading files of this product
// and of its siblings, refusing anything else, and saves that fail leaving everything as it was.
#include "presets/PresetTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

// Runs each typed name through makeLegalPresetName. Forbidden characters are dropped rather than
// replaced, and dots and spaces at the front go too, so "../../escape" loses its slashes, then its
// leading dots, and ends as "escape". What is left obeys two limits at once: 128 characters and
// 180 bytes.
TEST (PresetNames, TheLegalFormNamesBothPresetAndFile)
{
    // One character but two bytes in UTF-8, which lets the cases below reach the byte limit before
    // the character limit.
    const auto twoByte = juce::String::charToString (static_cast<juce::juce_wchar> (0xe9)); // é
    struct Case
    {
        // An empty legal name means that nothing usable was typed; savePreset turns that into an
        // error message.
        juce::String typed, legal;
    };
    // In the last case 89 two-byte characters and the space make 179 bytes. The next character
    // would bring that to 181, over the limit of 180, so the cut falls right after the space,
    // which is then trimmed and leaves 89 characters.
    const Case cases[] {
        { "  Big: Swirl?  ", "Big Swirl" },
        { "a/b\\c:d*e?f\"g<h>i|j#k@l,m;n^o", "abcdefghijklmno" },
        { "../../escape", "escape" },
        { " . .hidden", "hidden" },
        { "..", "" },
        { "  ", "" },
        { "???", "" },
        { juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128) },
        // 128 characters of two bytes each are 256 bytes: cut to 180 bytes, 90 characters.
        { juce::String::repeatedString (twoByte, 200), juce::String::repeatedString (twoByte, 90) },
        // A cut that ends on a space loses the space too.
        { juce::String::repeatedString (twoByte, 89) + " " + juce::String::repeatedString (twoByte, 20),
          juce::String::repeatedString (twoByte, 89) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (presets::makeLegalPresetName (c.typed), c.legal) << c.typed;
}

using PresetFiles = PresetTest;

// The folder is the product name without its leading "Quillmere ". A name without that prefix is
// used whole, and so is the bare prefix, since removing it would leave no folder name at all.
TEST_F (PresetFiles, EachProductHasItsFolderBelowTheApplicationData)
{
    const auto base = home.folder.getChildFile (".config/Quillmere DSP/Presets");
    const std::pair<const char*, const char*> cases[] {
        { productName, "Zivozodi Zudarav" },      { "Quillmere Effects", "Effects" },
        { "Quillmere Tape Delay", "Tape Delay" }, { "Quillmere Reverb", "Reverb" },
        { "Quillmere Modulation", "Modulation" }, { "Acme Flanger", "Acme Flanger" },
        { "Quillmere ", "Quillmere " },
    };
    for (const auto& [product, folder] : cases)
        EXPECT_EQ (folderOf (product), base.getChildFile (folder)) << product;
    // Checked after all the lookups, so it covers every product in the table. Only a save may
    // create folders.
    EXPECT_FALSE (base.exists()) << "finding a folder creates nothing";
}

// Pins down the file format: the text layout first, then the XML tree, attribute order included. A
// change that breaks this test changes what users have on disk.
TEST_F (PresetFiles, AFreshInstanceWritesTheDocumentedFile)
{
    ASSERT_TRUE (manager.savePreset ("Mine").wasOk());
    const auto file = userFolder().getChildFile ("Mine.quillmere-preset");
    ASSERT_TRUE (file.existsAsFile());
    // Counts folders as well as files, so anything left beside the preset shows up here.
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary left";

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    // Taking out each CR LF pair leaves a lone CR or LF behind if there is one: "a\r\nb\n" would
    // become "ab\n" and be found at index 2. The result -1 means that none was left.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";

    const auto root = juce::parseXML (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QuillmerePreset");
    ASSERT_EQ (root->getNumAttributes(), 2);
    EXPECT_EQ (root->getAttributeName (0), "product");
    EXPECT_EQ (root->getAttributeValue (0), productName);
    EXPECT_EQ (root->getAttributeName (1), "name");
    EXPECT_EQ (root->getAttributeValue (1), "Mine");

    // Stops the test here if the count is wrong, because the child is dereferenced below without a
    // null check.
    ASSERT_EQ (root->getNumChildElements(), 1);
    const auto* document = root->getFirstChildElement();
    EXPECT_EQ (document->getTagName(), "Parameters");
    EXPECT_EQ (document->getStringAttribute ("stateVersion"), "13");
    EXPECT_EQ (document->getNumChildElements(), 11);
    EXPECT_EQ (document->getChildByAttribute ("id", "masterBypass"), nullptr)
        << "presets never carry the bypass";
    // Nothing was moved before the save, so each child must hold its parameter's default in the
    // parameter's own units. The comparison is exact, with no tolerance for rounding in the text.
    for (const auto* child : document->getChildIterator())
        EXPECT_EQ (child->getDoubleAttribute ("value"),
                   defaultOf (parameters, child->getStringAttribute ("id")));
}

TEST_F (PresetFiles, SavingAgainUnderTheSameNameReplacesTheFile)
{
    // A temporary left behind by an interrupted save is written over, not appended to.
    writeFile (userFolder(), "Mine.quillmere-preset.tmp", juce::String::repeatedString ("left over ", 1000));
    ASSERT_TRUE (manager.savePreset ("Mine").wasOk());
    setParameter (parameters, "tremoloDepth", 70.0f);
    // Cleans up to "Mine", so this save must hit the same file as the first one and not create a
    // second.
    ASSERT_TRUE (manager.savePreset ("  Mine ").wasOk());

    // Two saves and a leftover temporary end as one entry: the temporary was used up by the save.
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // Moves the depth away from the saved 70 first; otherwise a load that did nothing would pass
    // the check below.
    setParameter (parameters, "tremoloDepth", 10.0f);
    ASSERT_TRUE (manager.loadPresetFile (userFolder().getChildFile ("Mine.quillmere-preset")));
    EXPECT_EQ (value ("tremoloDepth"), 70.0f);
}

// A leading "~" is special in a juce::File path. The name is legal and must be kept, but only as a
// plain file name below the user folder.
TEST_F (PresetFiles, ANameThatReadsLikeAHomeFolderIsSavedInThePresetFolder)
{
    // The working directory belongs to the whole process, so the old one is remembered and set
    // again at the end. Pointing it at the home folder means that a file written to a relative
    // path would land there and be seen by the count below.
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (home.folder.setAsCurrentWorkingDirectory());

    // Spelled out: the framework's child lookup would itself read the name as a home folder.
    ASSERT_TRUE (manager.savePreset ("~x").wasOk());
    // The "~" is no longer at the start of this joined, absolute path, so it is taken literally.
    const juce::File expected (userFolder().getFullPathName() + "/~x.quillmere-preset");
    EXPECT_TRUE (expected.existsAsFile());
    EXPECT_EQ (manager.getCurrentUserPresetFile(), expected.getFullPathName());
    EXPECT_EQ (home.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "only .config";

    workingDirectory.setAsCurrentWorkingDirectory();
}

// Makes a save fail at three successive stages: the name, the folder, the file. The order matters,
// as each stage sets up the disk for the next, and the checks at the end cover all three together.
TEST_F (PresetFiles, AFailedSaveLeavesFilesFolderAndCurrentPresetAsTheyWere)
{
    auto changes = 0;
    manager.onPresetChanged = [&changes] { ++changes; };
    const auto presetsFolder = userFolder().getParentDirectory();

    // Empty after cleaning.
    auto result = manager.savePreset (" ./?* ");
    EXPECT_EQ (result.getErrorMessage(), "Please give the preset a name.");
    // The name is checked before the disk is touched, so a refused name does not even create the
    // folder.
    EXPECT_FALSE (presetsFolder.exists());

    // The folder cannot be made: a file stands where it would go.
    ASSERT_TRUE (presetsFolder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (presetsFolder.replaceWithText ("in the way"));
    result = manager.savePreset ("Mine");
    EXPECT_EQ (result.getErrorMessage(), "Couldn't create " + userFolder().getFullPathName());
    EXPECT_EQ (presetsFolder.loadFileAsString(), "in the way");
    // Clears the way again; the next stage needs a real folder here.
    ASSERT_TRUE (presetsFolder.deleteFile());

    // The file cannot be written: a folder with a file in it stands where it would go. The other file stays.
    const auto other = writeFile (userFolder(), "Other.quillmere-preset", "kept as it was");
    const auto target = userFolder().getChildFile ("Mine.quillmere-preset");
    // Here the target serves as a folder. With a file inside it is not empty, so it cannot simply
    // be removed or replaced by the finished preset.
    writeFile (target, "inside", "kept as well");
    result = manager.savePreset ("Mine");
    EXPECT_EQ (result.getErrorMessage(),
               "Couldn't save " + target.getFullPathName() + ". The folder may be read-only.");
    EXPECT_EQ (target.getChildFile ("inside").loadFileAsString(), "kept as well");
    EXPECT_EQ (other.loadFileAsString(), "kept as it was");
    // The two entries are the other preset and the folder in the target's place. The count does
    // not descend, so the file inside that folder is not part of it.
    EXPECT_EQ (userFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2)
        << "no temporary left";

    // Still the state of a new manager, and the callback was not called for any of the three
    // failures.
    EXPECT_EQ (manager.getCurrentName(), "Default");
    EXPECT_EQ (manager.getCurrentFactoryIndex(), 0);
    EXPECT_EQ (changes, 0);
}

// Files of this product replace the whole sound: a parameter missing from the file goes to its
// default instead of staying put. Bypass and locked parameters are the exceptions. The steps share
// one manager, and the lock set for the second file also holds for those after it.
TEST_F (PresetFiles, FilesOfThisProductSetACompleteSound)
{
    // A root tag in another letter case, and a document tag too, read like the usual ones.
    setAwayFromDefaults (parameters);
    const auto lowerCase =
        writeFile (userFolder(), "Lower.quillmere-preset",
                   juce::String (R"(<quillmerepreset product="Quillmere Zivozodi Zudarav" name="Low">)")
                       + "<parameters stateVersion=\"13\">" + param ("tremoloDepth", "20.0")
                       + "</parameters></quillmerepreset>");
    ASSERT_TRUE (manager.loadPresetFile (lowerCase));
    EXPECT_EQ (value ("tremoloDepth"), 20.0f);
    EXPECT_EQ (value ("tremoloShape"), 0.0f) << "missing from the file: its default";
    EXPECT_EQ (value ("masterBypass"), 1.0f) << "a preset never changes the bypass";
    // The name attribute wins over the file name, which is "Lower".
    EXPECT_EQ (manager.getCurrentName(), "Low");
    EXPECT_EQ (manager.getCurrentFactoryIndex(), -1);
    // The entry is called "Lower" and the current preset "Low", yet they match: a file preset is
    // identified by its path, not by its name.
    EXPECT_TRUE (manager.isCurrentPreset ({ "Lower", -1, lowerCase.getFullPathName(), "User" }));
    EXPECT_FALSE (manager.isModified());

    // No children: every parameter but the bypass and the locked ones to its default.
    setAwayFromDefaults (parameters);
    manager.setParameterLocked ("outputGain", true);
    ASSERT_TRUE (
        manager.loadPresetFile (writeFile (userFolder(), "Empty.quillmere-preset", ownPreset ("Empty", {}))));
    for (const auto* id : ParameterIds::all)
    {
        // These two must still hold the values from setAwayFromDefaults, not merely differ from
        // their defaults.
        const auto kept = juce::String (id) == "masterBypass" || juce::String (id) == "outputGain";
        EXPECT_EQ (value (id), kept ? awayFromDefaults().at (id) : defaultOf (parameters, id)) << id;
    }

    // A bypass or locked value in the file is ignored; a version-1 file is migrated.
    const auto old = writeFile (userFolder(), "Old.quillmere-preset",
                                presetText (R"(product="Quillmere Zivozodi Zudarav")",
                                            param ("masterBypass", "0.0") + param ("outputGain", "6.0")
                                                + param ("tremoloNote", "3.0"),
                                            {}));
    ASSERT_TRUE (manager.loadPresetFile (old));
    EXPECT_EQ (value ("masterBypass"), 1.0f);
    EXPECT_EQ (value ("outputGain"), awayFromDefaults().at ("outputGain"));
    // The file says 3 and the parameter ends at 4, which shows that the migration ran.
    EXPECT_EQ (value ("tremoloNote"), 4.0f);
    EXPECT_EQ (manager.getCurrentName(), "Old") << "no name attribute: the file's name";

    ASSERT_TRUE (
        manager.loadPresetFile (writeFile (userFolder(), "Blank.quillmere-preset", ownPreset ("", {}))));
    // An empty name attribute is taken as it is. Only a missing one falls back to the file's name,
    // as with "Old" above.
    EXPECT_EQ (manager.getCurrentName(), "");

    // Bytes that are not UTF-8 (a name saved by an old editor in Latin-1) are read as Windows-1252.
    juce::MemoryOutputStream latin1;
    // The "@" holds the place of the accented letter. Written as text, that letter would come out
    // as two valid UTF-8 bytes; the loop below puts in the single byte 0xe9 instead.
    latin1 << ownPreset ("Caf@", param ("tremoloDepth", "30.0"));
    juce::MemoryBlock bytes (latin1.getData(), latin1.getDataSize());
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (bytes[i] == '@')
            bytes[i] = static_cast<char> (0xe9);
    const auto latin1File = userFolder().getChildFile ("Latin.quillmere-preset");
    ASSERT_TRUE (latin1File.replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (manager.loadPresetFile (latin1File));
    EXPECT_EQ (value ("tremoloDepth"), 30.0f);
    EXPECT_EQ (manager.getCurrentName(), juce::String ("Caf") + juce::String::charToString (0xe9));
}

// Unlike this product's own files, a sibling's file changes only what it validly sets and leaves
// everything else where it was, with no fall back to defaults.
TEST_F (PresetFiles, FilesOfSiblingProductsSetOnlyUsableSharedValues)
{
    struct Case
    {
        juce::String parameters;
        float depth; // 33 (unchanged) unless the file sets it
    };
    // Values a hair outside the range are pulled to its end (100.0005 gives 100, -0.0009 gives 0),
    // while 150 is clearly outside and is ignored, not clamped. Infinity and a missing value are
    // ignored too.
    const Case cases[] {
        { param ("tremoloDepth", "40") + param ("delayTime", "250"), 40.0f },
        { param ("tremoloDepth", "150"), 33.0f },
        { param ("tremoloDepth", "100.0005"), 100.0f },
        { param ("tremoloDepth", "-0.0009"), 0.0f },
        { param ("tremoloDepth", "inf"), 33.0f },
        { "<PARAM id=\"tremoloDepth\"/>", 33.0f },
        { param ("masterBypass", "0") + param ("outputGain", "6"), 33.0f },
    };
    const auto folder = folderOf ("Quillmere Tape Delay");
    for (const auto& c : cases)
    {
        // Starts each case from the same values; without this the 40 set by the first case would
        // still be there in the second.
        setAwayFromDefaults (parameters);
        manager.setParameterLocked ("outputGain", true);
        const auto file =
            writeFile (folder, "Echo.quillmere-preset",
                       presetText (R"(product="Quillmere Tape Delay" name="Echo")", c.parameters));
        // The load succeeds even when the file holds no usable value, and the preset still becomes
        // the current one.
        ASSERT_TRUE (manager.loadPresetFile (file)) << c.parameters;

        // Comparing the complete set of values also catches a change to a parameter that the case
        // does not mention.
        auto expected = awayFromDefaults();
        expected["tremoloDepth"] = c.depth;
        EXPECT_EQ (allValues (parameters), expected) << c.parameters;
        EXPECT_EQ (manager.getCurrentName(), "Echo");
    }

    const auto list = manager.getAllPresets();
    // Eleven factory presets and one file: each case wrote over the same "Echo" file.
    ASSERT_EQ (list.size(), 12u);
    EXPECT_EQ (list.back().name, "Echo");
    // The group is the full product name, although the folder on disk is only "Tape Delay".
    EXPECT_EQ (list.back().group, "Quillmere Tape Delay");
}

TEST_F (PresetFiles, AnythingElseIsRefusedAndChangesNothing)
{
    // The fixed seed gives the same 300 bytes on each run, so a failure can be repeated.
    juce::MemoryBlock randomBytes (300);
    juce::Random (11).fillBitsRandomly (randomBytes.getData(), randomBytes.getSize());
    const auto depth = param ("tremoloDepth", "20");

    struct Case
    {
        const char* what;
        juce::String text;
    };
    // Product names are compared exactly, so one trailing space is enough for a refusal.
    const Case cases[] {
        { "empty", {} },
        { "not XML", "a preset, honestly" },
        { "cut short", ownPreset ("Cut", depth).substring (0, 90) },
        { "another root",
          R"(<OtherPreset product="Quillmere Zivozodi Zudarav"><Parameters/></OtherPreset>)" },
        { "no parameter document", R"(<QuillmerePreset product="Quillmere Zivozodi Zudarav" name="x"/>)" },
        { "our name with a space", presetText (R"(product="Quillmere Zivozodi Zudarav " name="x")", depth) },
        { "an unknown product", presetText (R"(product="Acme Flanger" name="x")", depth) },
        { "no product", presetText (R"(name="x")", depth) },
        { "a processing instruction inside an element", "<QuillmerePreset>\r\n<?x?>text</QuillmerePreset>" },
    };

    setAwayFromDefaults (parameters);
    // Gives the refusals something to disturb: a current preset other than the initial one, with
    // the bypass still away from its default.
    manager.loadFactoryPreset (4);
    const auto before = allValues (parameters);
    // Compares against one snapshot taken before the first file, so a change made by any refused
    // file would show up in its own check.
    const auto check = [&] (const juce::File& file, const juce::String& what)
    {
        EXPECT_FALSE (manager.loadPresetFile (file)) << what;
        EXPECT_EQ (allValues (parameters), before) << what;
        EXPECT_EQ (manager.getCurrentName(), "Subtle Movement") << what;
        EXPECT_EQ (manager.getCurrentFactoryIndex(), 4) << what;
    };

    for (const auto& c : cases)
        check (writeFile (userFolder(), "Bad.quillmere-preset", c.text), c.what);

    const auto noise = userFolder().getChildFile ("Noise.quillmere-preset");
    ASSERT_TRUE (noise.replaceWithData (randomBytes.getData(), randomBytes.getSize()));
    check (noise, "random bytes");
    check (userFolder().getChildFile ("Missing.quillmere-preset"), "a missing file");
    const auto folder = userFolder().getChildFile ("Folder.quillmere-preset");
    // Has the right extension but cannot be read as a file.
    ASSERT_TRUE (folder.createDirectory().wasOk());
    check (folder, "a folder");
}

// Five entries go in and two come out. The text file has the wrong extension, "c" lies in a
// subfolder that is not searched, and "d" is a folder despite its name. The presets are empty
// files, so the scan goes by name and does not read them.
TEST_F (PresetFiles, AScanListsThePresetFilesOfOneFolderSorted)
{
    const auto folder = home.folder.getChildFile ("scan");
    writeFile (folder, "b.quillmere-preset", {});
    writeFile (folder, "A.quillmere-preset", {});
    writeFile (folder, "notes.txt", {});
    writeFile (folder.getChildFile ("sub"), "c.quillmere-preset", {});
    ASSERT_TRUE (folder.getChildFile ("d.quillmere-preset").createDirectory().wasOk());

    const auto files = presets::findPresetFiles (folder);
    ASSERT_EQ (files.size(), 2);
    EXPECT_EQ (files[0].getFileName(), "A.quillmere-preset");
    EXPECT_EQ (files[1].getFileName(), "b.quillmere-preset");
    // A folder that does not exist gives an empty list, not an error, as is normal before the
    // first save.
    EXPECT_TRUE (presets::findPresetFiles (home.folder.getChildFile ("missing")).isEmpty());
}

} // namespace
} // namespace quillmere
