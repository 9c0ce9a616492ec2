// The preset bar's dialogs: the name to save under, the replace and delete questions, and the
// boxes that report a failed save, delete or load. All of them answer asynchronously.
#include "presets/PresetBar.h"

#include "presets/PresetFiles.h"

namespace quillmere::presets
{

namespace
{
constexpr const char* nameField = "name";
constexpr int acceptResult = 1, cancelResult = 0;

/** The save dialog. While it is up, every key belongs to it: a key the name field does not use
    (the space bar among others, in some hosts) would otherwise be passed on to the host, which may
    start its transport. Tab still moves between the field and the buttons. */
class NameDialog : public juce::AlertWindow
{
public:
    using juce::AlertWindow::AlertWindow;

    bool keyPressed (const juce::KeyPress& key) override
    {
        return juce::AlertWindow::keyPressed (key) || ! key.isKeyCode (juce::KeyPress::tabKey);
    }

    bool keyStateChanged (bool) override { return true; }
};

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}
} // namespace

void PresetBar::showSaveDialog()
{
    auto* dialog = new NameDialog ("Save preset", "Name for this preset:", juce::MessageBoxIconType::NoIcon,
                                   dialogOwner());
    dialog->addTextEditor (nameField, manager.getCurrentUserPresetFile().isNotEmpty()
                                          ? manager.getCurrentName()
                                          : juce::String());
    dialog->addButton ("Save", acceptResult, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window is deleted only after this callback has run.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [bar = juce::Component::SafePointer<PresetBar> (this), dialog] (int result)
                                 {
                                     if (result == acceptResult && bar != nullptr)
                                         bar->saveAs (dialog->getTextEditorContents (nameField));
                                 }),
                             true);
}

void PresetBar::saveAs (const juce::String& name)
{
    const auto legal = makeLegalPresetName (name);
    // Built as the manager builds it: a name starting with "~" must not lead to the home folder.
    const juce::File file (getUserPresetFolder (manager.getProductName()).getFullPathName()
                           + juce::File::getSeparatorString() + legal + presetFileExtension);

    // Saving under the current preset's own file overwrites it; another existing preset is only
    // replaced after asking. Files are compared as the file system compares their names.
    const auto current = manager.getCurrentUserPresetFile();
    if (legal.isNotEmpty() && file.existsAsFile() && (current.isEmpty() || file != juce::File (current)))
    {
        juce::AlertWindow::showOkCancelBox (
            juce::MessageBoxIconType::QuestionIcon, "Replace preset",
            quoted (file.getFileNameWithoutExtension()) + " already exists. Replace it?", "Replace", "Cancel",
            dialogOwner(),
            juce::ModalCallbackFunction::create (
                [bar = juce::Component::SafePointer<PresetBar> (this), name] (int result)
                {
                    if (result == acceptResult && bar != nullptr)
                        bar->saveNow (name);
                }));
        return;
    }
    saveNow (name);
}

void PresetBar::saveNow (const juce::String& name)
{
    showProblem (manager.savePreset (name).getErrorMessage());
    repaint();
}

void PresetBar::confirmDelete (const PresetEntry& entry)
{
    juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::QuestionIcon, "Delete preset",
        "Delete " + quoted (entry.name) + "? This can't be undone.", "Delete", "Cancel", dialogOwner(),
        juce::ModalCallbackFunction::create (
            [bar = juce::Component::SafePointer<PresetBar> (this), entry] (int result)
            {
                if (result != acceptResult || bar == nullptr)
                    return;

                auto& presetManager = bar->manager;
                const juce::File file (entry.file);
                const auto deleted = entry.factoryIndex < 0
                                     && file.isAChildOf (getUserPresetFolder (presetManager.getProductName()))
                                     && file.deleteFile();
                if (deleted)
                {
                    if (presetManager.isCurrentPreset (entry))
                        presetManager.clearCurrentPreset();
                    if (presetManager.onPresetChanged)
                        presetManager.onPresetChanged();
                }
                else
                {
                    bar->showProblem ("Couldn't delete " + entry.file + ". The folder may be read-only.");
                }
                bar->repaint();
            }));
}

void PresetBar::showProblem (const juce::String& message)
{
    if (message.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Preset", message,
                                                "OK", dialogOwner());
}

void PresetBar::showLoadFailure (const PresetEntry& entry)
{
    juce::AlertWindow::showMessageBoxAsync (
        juce::MessageBoxIconType::WarningIcon, "Preset not loaded",
        quoted (entry.name) + " couldn't be read. The file may be damaged or from a newer version.", "OK",
        dialogOwner());
}

} // namespace quillmere::presets
