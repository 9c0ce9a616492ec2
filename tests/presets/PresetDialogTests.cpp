// The preset bar's dialogs driven through their real alert windows: saving, replacing, deleting and
// the failure boxes; keys typed into the name field; answers that come after the bar has gone; and
// the real menus chosen from.
#include "presets/PresetBarTestSupport.h"

namespace quillmere
{
namespace
{
using namespace test;

using PresetDialogs = PresetBarOnScreen;

// Opens the preset bar's real alert windows and menus, answers them, and checks the files, the
// current preset and the number of times the host was told. A test calls the bar, finds the window
// by its title with findAlert and answers with pressButton, which also runs the messages that
// carry the answer back. The fixture holds a lock on the X display during a test and skips it when
// there is none. The point declared here lies in the bar's SAVE zone, which spans x 1009 to 1067.
const juce::Point<float> saveButton { 1030.0f, 27.0f };

TEST_F (PresetDialogs, SaveUnderANewNameBesideTheFactoryPreset)
{
    manager.loadFactoryPreset (5);
    ASSERT_EQ (manager.getCurrentName(), "Deep Swell");
    click (saveButton);

    auto* dialog = findAlert ("Save preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (alertMessage (*dialog), "Name for this preset:");
    EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "Save", "Cancel" }));
    auto* field = dialog->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    // A factory preset's name is not suggested, unlike that of a user preset.
    EXPECT_EQ (field->getText(), "");

    field->setText ("Deep Swell");
    pressButton (*dialog, "Save");
    // A factory preset of the same name is no obstacle; the question about replacing is for files
    // that exist.
    EXPECT_TRUE (userFile ("Deep Swell").existsAsFile());
    EXPECT_EQ (juce::File (manager.getCurrentUserPresetFile()), userFile ("Deep Swell"));
    // The one call comes from the save. Loading through the manager directly, as above, does not
    // tell the host.
    EXPECT_EQ (hostTold, 1);
    EXPECT_EQ (findAlert ("Save preset"), nullptr);
}

TEST_F (PresetDialogs, TheCurrentUserPresetIsOverwrittenWithoutAsking)
{
    const auto slow = saveUserPreset ("Slow");
    setParameter (parameters, ParameterIds::tremoloDepth, 17.0f);
    // Called directly because a click on SAVE would overwrite the current user preset without
    // showing this dialog.
    bar->showSaveDialog();

    auto* dialog = findAlert ("Save preset");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Slow");
    pressButton (*dialog, "Save");

    // The name was left as it is, so the target is the current preset's own file and nothing is
    // asked.
    EXPECT_EQ (findAlert ("Replace preset"), nullptr);
    EXPECT_TRUE (fileText (slow).contains ("value=\"17"));
    EXPECT_FALSE (manager.isModified());
}

TEST_F (PresetDialogs, AnotherExistingPresetIsReplacedOnlyAfterAsking)
{
    saveUserPreset ("Slow");
    const auto mySlow = writeFile (userFolder(), "MySlow.quillmere-preset",
                                   ownPreset ("MySlow", param (ParameterIds::tremoloDepth, "5")));
    const auto before = fileText (mySlow);
    // Taken after the set-up, so that the count at the end covers the two answers alone.
    const auto told = hostTold;

    for (const auto* answer : { "Cancel", "Replace" })
    {
        SCOPED_TRACE (answer);
        // The colon is not legal in a file name and is dropped, so "My:Slow" becomes "MySlow" and
        // meets the existing file. The check has to use the cleaned name, or the file would be
        // replaced unasked.
        bar->saveAs ("My:Slow");
        auto* question = findAlert ("Replace preset");
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (alertMessage (*question), "\"MySlow\" already exists. Replace it?");
        EXPECT_EQ (buttonTexts (*question), juce::StringArray ({ "Replace", "Cancel" }));
        pressButton (*question, answer);
    }
    // Cancel wrote nothing; Replace wrote the parameters and made it current.
    EXPECT_NE (fileText (mySlow), before);
    EXPECT_EQ (juce::File (manager.getCurrentUserPresetFile()), mySlow);
    // Two answers but one call to the host: Cancel stopped before the save.
    EXPECT_EQ (hostTold, told + 1);
}

TEST_F (PresetDialogs, ANameDifferingOnlyInLetterCaseNamesAnotherFileHere)
{
    // On a file system that tells "slow" from "Slow", saving as "slow" would overwrite another preset.
    const auto slow = saveUserPreset ("Slow");
    const auto lower = writeFile (userFolder(), "slow.quillmere-preset", ownPreset ("slow", ""));
    // juce::File compares paths by the platform's rule for letter case. Where the two are equal
    // there is no second file, and the question tested here would not arise.
    if (juce::File (slow.getFullPathName().replace ("Slow", "slow")) == slow)
        GTEST_SKIP() << "the file system ignores letter case";

    const auto before = fileText (lower);
    // "Slow" is current and would be overwritten unasked. A comparison that ignored case would
    // take "slow" for the same file and destroy the other preset.
    bar->saveAs ("slow");
    auto* question = findAlert ("Replace preset");
    ASSERT_NE (question, nullptr);
    pressButton (*question, "Cancel");
    EXPECT_EQ (fileText (lower), before);
}

TEST_F (PresetDialogs, ANameWithNothingLegalInItIsReported)
{
    // A question mark is not legal in a file name either, so nothing is left of this name.
    bar->saveAs ("???");
    auto* problem = findAlert ("Preset");
    ASSERT_NE (problem, nullptr);
    EXPECT_EQ (alertMessage (*problem), "Please give the preset a name.");
    EXPECT_EQ (buttonTexts (*problem), juce::StringArray ({ "OK" }));
    // The folder may be absent or present but empty; the check fails only if a file was written.
    EXPECT_FALSE (userFolder().exists()
                  && ! userFolder().findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (PresetDialogs, DeletingTheCurrentPresetLeavesNoCurrentPreset)
{
    const auto slow = saveUserPreset ("Slow");
    // The -1 says that this is no factory preset; the file is found by its full path.
    const presets::PresetEntry entry { "Slow", -1, slow.getFullPathName(), "User" };
    const auto told = hostTold;
    bar->confirmDelete (entry);

    auto* question = findAlert ("Delete preset");
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (alertMessage (*question), "Delete \"Slow\"? This can't be undone.");
    EXPECT_EQ (buttonTexts (*question), juce::StringArray ({ "Delete", "Cancel" }));
    pressButton (*question, "Cancel");
    EXPECT_TRUE (slow.existsAsFile());

    bar->confirmDelete (entry);
    pressButton (*findAlert ("Delete preset"), "Delete");
    EXPECT_FALSE (slow.existsAsFile());
    EXPECT_EQ (manager.getCurrentName(), "");
    EXPECT_EQ (bar->nameText(), juce::String::charToString (0x2014));
    EXPECT_EQ (hostTold, told + 1);
    // "Preset" is the title of the failure box, so a delete that worked must not leave one open.
    EXPECT_EQ (findAlert ("Preset"), nullptr);
}

TEST_F (PresetDialogs, ARefusedDeleteNamesTheFileAndChangesNothing)
{
    const auto slow = saveUserPreset ("Slow");
    const presets::PresetEntry entry { "Slow", -1, slow.getFullPathName(), "User" };
    bar->confirmDelete (entry);

    // The file system refuses: in place of the file there is now a folder that is not empty.
    ASSERT_TRUE (slow.deleteFile());
    // Creating "inside" also creates its parent folder, which now has the preset file's path. This
    // happens while the question is open, so the refusal comes at the delete itself.
    ASSERT_TRUE (slow.getChildFile ("inside").create().wasOk());
    const auto told = hostTold;
    pressButton (*findAlert ("Delete preset"), "Delete");

    auto* problem = findAlert ("Preset");
    ASSERT_NE (problem, nullptr);
    EXPECT_EQ (alertMessage (*problem),
               "Couldn't delete " + slow.getFullPathName() + ". The folder may be read-only.");
    EXPECT_EQ (manager.getCurrentName(), "Slow");
    // The preset stays current and the host hears nothing, because the delete did not happen.
    EXPECT_EQ (hostTold, told);
}

TEST_F (PresetDialogs, AFileRemovedAfterTheMenuOpenedIsReportedNotLoaded)
{
    const auto gone = writeFile (userFolder(), "Gone.quillmere-preset",
                                 ownPreset ("Gone", param (ParameterIds::tremoloDepth, "7")));
    manager.loadFactoryPreset (5);
    bar->showPresetMenu();
    // The open menu still lists the file as it was found when the menu was built, so the entry can
    // be chosen although nothing is behind it.
    ASSERT_TRUE (gone.deleteFile());
    ASSERT_TRUE (chooseMenuItem ("Gone"));

    auto* failure = findAlert ("Preset not loaded");
    ASSERT_NE (failure, nullptr);
    EXPECT_EQ (alertMessage (*failure),
               "\"Gone\" couldn't be read. The file may be damaged or from a newer version.");
    EXPECT_EQ (buttonTexts (*failure), juce::StringArray ({ "OK" }));
    EXPECT_EQ (manager.getCurrentName(), "Deep Swell");
    // The failed load counts as no change, and the preset from before stays current.
    EXPECT_EQ (hostTold, 0);

    // A preset that is there loads and tells the host.
    pressButton (*failure, "OK");
    bar->showPresetMenu();
    ASSERT_TRUE (chooseMenuItem ("Stereo Swirl"));
    EXPECT_EQ (manager.getCurrentFactoryIndex(), 9);
    EXPECT_EQ (hostTold, 1);
}

TEST_F (PresetDialogs, AnswersAfterTheBarHasGoneDoNothing)
{
    saveUserPreset ("Slow");
    bar->showSaveDialog();
    bar->saveAs ("???");
    bar->confirmDelete ({ "Slow", -1, userFile ("Slow").getFullPathName(), "User" });
    bar->showOptionsMenu();
    // Three alert windows and a menu are still open here, each with an answer that would go to the
    // bar. Those answers must notice that it has been destroyed and do nothing.
    bar.reset();

    findAlert ("Save preset")->getTextEditor ("name")->setText ("Later");
    pressButton (*findAlert ("Save preset"), "Save");
    pressButton (*findAlert ("Delete preset"), "Delete");
    // The result is not checked, because the menu may have closed along with the bar. If the item
    // is still there, choosing it must not open a new save dialog.
    chooseMenuItem ("Save as...");
    EXPECT_FALSE (userFile ("Later").existsAsFile());
    EXPECT_TRUE (userFile ("Slow").existsAsFile());
    EXPECT_EQ (findAlert ("Save preset"), nullptr);
}

TEST_F (PresetDialogs, KeysTypedIntoTheNameFieldStayThere)
{
    bar->showSaveDialog();
    auto* dialog = findAlert ("Save preset");
    ASSERT_NE (dialog, nullptr);
    deliverMessages();
    auto* field = dialog->getTextEditor ("name");
    field->grabKeyboardFocus();
    ASSERT_TRUE (field->hasKeyboardFocus (false));
    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);

    // Sends a key through the window's native peer, the way the system delivers it. All three
    // calls must report the key as used; one that returns false would let it pass on to the host.
    const auto type = [peer] (const juce::KeyPress& key)
    {
        const auto down = peer->handleKeyUpOrDown (true);
        const auto pressed = peer->handleKeyPress (key);
        const auto up = peer->handleKeyUpOrDown (false);
        return down && pressed && up;
    };
    // Letters and digits carry key code 0 and just their character; the space has a key code of
    // its own.
    for (const auto c : juce::String ("My Slow 2"))
        EXPECT_TRUE (type (juce::KeyPress (c == ' ' ? juce::KeyPress::spaceKey : 0, {}, c))) << (char) c;
    EXPECT_EQ (field->getText(), "My Slow 2");

    // Keys the field has no use for are kept from the host too.
    for (const auto& key :
         { juce::KeyPress (juce::KeyPress::F5Key), juce::KeyPress (juce::KeyPress::pageUpKey),
           juce::KeyPress ('r', juce::ModifierKeys::ctrlModifier, 0),
           juce::KeyPress (juce::KeyPress::numberPad0) })
        EXPECT_TRUE (type (key)) << key.getTextDescription();

    // Return stands for the Save button, so the file must exist without a click.
    EXPECT_TRUE (type (juce::KeyPress (juce::KeyPress::returnKey)));
    deliverMessages();
    EXPECT_TRUE (userFile ("My Slow 2").existsAsFile());
}

TEST_F (PresetDialogs, ASizeChosenInTheOptionsMenuIsTickedNextTime)
{
    std::vector<int> chosen;
    bar->onSizeChosen = [&chosen] (int percent) { chosen.push_back (percent); };
    bar->showOptionsMenu();
    // Opens the submenu without waiting, so that the next choice finds it still open.
    ASSERT_TRUE (chooseMenuItem ("Size", false));
    ASSERT_TRUE (chooseMenuItem ("125%"));
    EXPECT_EQ (chosen, std::vector<int> { 125 });
    // The bar keeps the chosen size itself; the callback here does nothing but record it.
    EXPECT_EQ (bar->currentScalePercent, 125);

    const auto menu = bar->createOptionsMenu ({});
    // With true the iterator also goes into submenus. Ids above 100 are the sizes, and 125 percent
    // has the id 125 + 100 = 225.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID > 100)
            EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 225) << it.getItem().text;
}

/** The dialogs open over the faceplate, whole on the screen, also when the editor sits at the top
    of the screen, where one centred on the 54 units of the bar would reach above it. */
TEST_F (PresetDialogs, DialogsOpenWholeOnScreenOverTheFaceplate)
{
    for (const auto percent : { 100, 150 })
    {
        SCOPED_TRACE (percent);
        // The size has to be stored before the editor is made, since it takes its window size when
        // it opens.
        storeWindowSize (percent);
        QuillmereEffectsAudioProcessorEditor editor (processor);
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        deliverMessages();
        auto& editorBar = *findAll<presets::PresetBar> (editor).front();
        const auto screenArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        // The bar takes 54 of the editor's 774 units, scaled here to the window. At 150 percent
        // that is 871 * 54 / 774 = 60 whole pixels off the top, and the centre is that of the
        // remaining 811.
        const auto faceplateCentre =
            editor.getScreenBounds().withTrimmedTop (editor.getHeight() * 54 / 774).getCentre();

        saveUserPreset ("Slow");
        const std::pair<const char*, std::function<void()>> dialogs[] {
            { "Save preset", [&] { editorBar.showSaveDialog(); } },
            { "Replace preset",
              [&] { editorBar.saveAs ("Other"), manager.clearCurrentPreset(), editorBar.saveAs ("Slow"); } },
            { "Delete preset",
              [&] {
                  editorBar.confirmDelete ({ "Slow", -1, userFile ("Slow").getFullPathName(), "User" });
              } },
            { "Preset", [&] { editorBar.showProblem ("Something went wrong."); } },
        };
        for (const auto& [title, open] : dialogs)
        {
            open();
            deliverMessages();
            auto* dialog = findAlert (title);
            ASSERT_NE (dialog, nullptr) << title;
            const auto bounds = dialog->getScreenBounds();
            EXPECT_TRUE (screenArea.contains (bounds)) << title << " at " << bounds.toString();
            // Halving odd sizes and scaling both round, hence the two pixels of leeway.
            EXPECT_NEAR (bounds.getCentreX(), faceplateCentre.x, 2) << title;
            EXPECT_NEAR (bounds.getCentreY(), faceplateCentre.y, 2) << title;
            // Closes the dialog without pressing a button, then runs the messages so that its
            // answer has arrived before the next one opens.
            dialog->exitModalState (0);
            deliverMessages();
        }
        // The editor is a local object that no host deletes, so the processor is told before it is
        // destroyed at the end of this pass.
        processor.editorBeingDeleted (&editor);
    }
    // The setting is shared and would outlive this test, so an editor opened later would come up
    // at 150 percent.
    storeWindowSize (0);
}

} // namespace
} // namespace quillmere
