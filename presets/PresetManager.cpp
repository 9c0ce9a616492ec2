// The preset manager: current preset, modified test, loading, saving and stepping.
#include "presets/PresetManager.h"

#include "presets/PresetFiles.h"
#include "processor/ParameterLayout.h"

namespace quillmere::presets
{

namespace
{
constexpr const char* rootTag = "QuillmerePreset";
// Compared with this manager's product name on reading: a match takes the path for own presets, a
// name among the other products takes the stricter foreign path, and anything else is refused.
constexpr const char* productAttribute = "product";
constexpr const char* nameAttribute = "name";
constexpr const char* factoryGroup = "Factory";
constexpr const char* userGroup = "User";
// Appended after the full file name, so "Pad.quillmere-preset" is written as
// "Pad.quillmere-preset.tmp" in the same folder, and the final step is a move within that folder.
constexpr const char* temporaryExtension = ".tmp";

// Absorbs float rounding when a value is read back: 0.50005 against a reference of 0.5 still
// counts as unchanged, 0.5002 as modified.
constexpr float modifiedTolerance = 1.0e-4f;    // normalised
// Lets a value that rounding pushed just past a limit still count as inside: with a range ending
// at 1.0, 1.0005 is accepted and 1.01 is skipped.
constexpr double foreignRangeTolerance = 0.001; // in the parameter's own units

// Takes the list by value, so the caller's copy stays whole. Leaving the own product out keeps its
// files from being listed twice, once under "User" and once under its own name.
juce::StringArray without (juce::StringArray products, const juce::String& product)
{
    products.removeString (product);
    return products;
}

/** A file in folder named exactly name. The framework's child lookup would read a name that
    starts with "~" as a home folder and place the file elsewhere. */
juce::File fileIn (const juce::File& folder, const juce::String& name)
{
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
}

/** Writes the preset beside its file under a name the folder scan does not list, and moves it into
    place only once it is complete: a failed or interrupted save leaves the old file as it was. */
bool writeReplacing (const juce::XmlElement& root, const juce::File& file)
{
    // Declared before the stream, so on an early return the stream closes first and this object's
    // destructor can then delete the temporary file.
    const juce::TemporaryFile temporary (
        file, fileIn (file.getParentDirectory(), file.getFileName() + temporaryExtension));
    {
        // The inner scope closes the stream before the move below; a file that is still open can't
        // be replaced on Windows.
        juce::FileOutputStream out (temporary.getFile());
        // A FileOutputStream opens an existing file at its end. Going back to 0 and cutting there
        // removes old content; without it the new XML would follow the old.
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed()) // a leftover of a crash
            return false;

        root.writeTo (out);
        out.flush();
        // Write errors such as a full disk show up in the status, which is checked after the flush
        // so that buffered bytes are counted too. Returning here leaves the target untouched.
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

// The list of other products is filtered with the productName member, not the moved-from argument,
// so productName must stay declared before otherProducts in the class: members are initialised in
// declaration order.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& tree, StateMigration migrationToUse,
                              juce::String product, juce::StringArray products,
                              std::vector<FactoryPreset> factory)
    : parameters (tree)
    , migration (std::move (migrationToUse))
    , productName (std::move (product))
    , otherProducts (without (std::move (products), productName))
    , factoryPresets (std::move (factory))
{
}

void PresetManager::applyNormalisedValue (juce::RangedAudioParameter& parameter, float normalised)
{
    // The exact comparison is deliberate: a parameter that already holds the value opens no
    // gesture, so loading a preset reports only real changes to the host.
    if (parameter.getValue() == normalised)
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

// Rebuilt from the disk on each call, so rows are not stable between calls. The order matters to
// other methods: stepPreset walks it, and restoreCurrentPreset takes the first file with a
// matching name.
std::vector<PresetEntry> PresetManager::getAllPresets() const
{
    std::vector<PresetEntry> list;
    for (size_t i = 0; i < factoryPresets.size(); ++i)
        list.push_back ({ factoryPresets[i].name, static_cast<int> (i), {}, factoryGroup });

    const auto addFiles = [&list] (const juce::String& product, const juce::String& group)
    {
        for (const auto& file : findPresetFiles (getUserPresetFolder (product)))
            list.push_back ({ file.getFileNameWithoutExtension(), -1, file.getFullPathName(), group });
    };

    addFiles (productName, userGroup);
    for (const auto& product : otherProducts)
        addFiles (product, product);
    return list;
}

// Factory presets are matched by index and files by path, not by name, so a file that shares a
// factory preset's name is not mistaken for it. A restored name whose file wasn't found has an
// empty path and matches no listed file.
bool PresetManager::isCurrentPreset (const PresetEntry& entry) const
{
    const juce::ScopedLock sl (lock);
    if (currentName.isEmpty())
        return false;
    if (entry.factoryIndex >= 0)
        return entry.factoryIndex == currentFactoryIndex;
    return currentFactoryIndex < 0 && entry.file.equalsIgnoreCase (currentFile);
}

// Takes in the bypass and locked parameters too, because isModified pairs these values with the
// parameters by position; leaving one out would shift the rest.
std::vector<float> PresetManager::currentNormalisedValues() const
{
    std::vector<float> values;
    for (auto* parameter : rangedParameters (parameters))
        values.push_back (parameter->getValue());
    return values;
}

// Makes the present parameter values the reference for isModified, so call it after the parameters
// have been written. Called earlier, the preset's own values would show up as modifications.
void PresetManager::setCurrentPreset (const juce::String& name, int factoryIndex, const juce::String& file)
{
    // Read before the lock is taken; the lock then covers only the swap of name, index, file and
    // reference, which readers see change together.
    auto values = currentNormalisedValues();

    const juce::ScopedLock sl (lock);
    currentName = name;
    currentFactoryIndex = factoryIndex;
    currentFile = file;
    referenceValues = std::move (values);
}

// The reference values may stay: an empty name alone makes isModified and isCurrentPreset return
// false.
void PresetManager::clearCurrentPreset()
{
    const juce::ScopedLock sl (lock);
    currentName.clear();
    currentFactoryIndex = -1;
    currentFile.clear();
}

bool PresetManager::isModified() const
{
    const juce::ScopedLock sl (lock);
    if (currentName.isEmpty())
        return false;

    // A reference of another length can't be compared by position and counts as modified.
    // restoreCurrentPreset relies on this when it empties the reference to force the mark.
    const auto all = rangedParameters (parameters);
    if (all.size() != referenceValues.size())
        return true;

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& id = all[i]->paramID;
        // isParameterLocked takes the same lock again, which works because it is re-entrant.
        // Locked parameters keep their reference value, so one that was moved while locked counts
        // as modified once it is unlocked.
        if (id == ParameterIds::masterBypass || isParameterLocked (id))
            continue;
        if (std::abs (all[i]->getValue() - referenceValues[i]) > modifiedTolerance)
            return true;
    }
    return false;
}

void PresetManager::loadFactoryPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, static_cast<int> (factoryPresets.size())))
        return;

    const auto presetMayWrite = [this] (const juce::String& id)
    { return id != ParameterIds::masterBypass && ! isParameterLocked (id); };

    // Each parameter is written once, with the preset's value or its default: a write of the
    // default first would reach the host and the audio as a change of its own.
    const auto& preset = factoryPresets[static_cast<size_t> (index)];
    for (auto* parameter : rangedParameters (parameters))
    {
        if (! presetMayWrite (parameter->paramID))
            continue;
        const auto stored =
            std::find_if (preset.values.begin(), preset.values.end(),
                          [parameter] (const auto& value) { return value.first == parameter->paramID; });
        // Table values are in the parameter's own units and need converting; getDefaultValue is
        // already normalised.
        applyNormalisedValue (*parameter, stored != preset.values.end()
                                              ? parameter->convertTo0to1 (stored->second)
                                              : parameter->getDefaultValue());
    }

    // Comes after the writes so that the reference holds the values as the parameters took them,
    // rounding to legal steps included. onPresetChanged is left to stepPreset; a direct call here
    // doesn't run it.
    setCurrentPreset (preset.name, index, {});
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    // readPresetFile does all its rejecting before it applies anything, so a failed load leaves
    // both the parameters and the current preset as they were.
    const auto read = readPresetFile (file);
    if (! read.succeeded)
        return false;

    setCurrentPreset (read.name, -1, file.getFullPathName());
    return true;
}

juce::Result PresetManager::savePreset (const juce::String& name)
{
    juce::File written;
    if (auto result = writePresetFile (name, written); result.failed())
        return result;

    // Uses the name from the file written, not the typed one, so the current preset carries the
    // legal form. The parameters now match the file, and the new reference clears the modified
    // mark.
    setCurrentPreset (written.getFileNameWithoutExtension(), -1, written.getFullPathName());
    if (onPresetChanged)
        onPresetChanged();
    return juce::Result::ok();
}

void PresetManager::stepPreset (int delta)
{
    const auto list = getAllPresets();
    const auto n = static_cast<int> (list.size());
    if (n == 0)
        return;

    auto at = -1;
    for (int i = 0; i < n; ++i)
        if (isCurrentPreset (list[static_cast<size_t> (i)]))
            at = i;

    // Wraps at both ends: with 5 presets, -1 from row 0 gives 4 and +1 from row 4 gives 0. With no
    // current row, a forward step starts at row 0 and a backward one at row 4.
    auto i = at >= 0 ? juce::negativeAwareModulo (at + delta, n) : (delta <= 0 ? n - 1 : 0);
    // A file that fails to load is passed over by another step of delta. After n tries the loop
    // gives up, leaving the current preset alone and onPresetChanged uncalled.
    for (int tries = 0; tries < n; ++tries, i = juce::negativeAwareModulo (i + delta, n))
    {
        const auto& entry = list[static_cast<size_t> (i)];
        if (entry.factoryIndex >= 0)
            loadFactoryPreset (entry.factoryIndex);
        else if (! loadPresetFile (entry.file))
            continue;

        if (onPresetChanged)
            onPresetChanged();
        return;
    }
}

// The parameters must already hold the host's restored state, since their present values become
// the reference.
void PresetManager::restoreCurrentPreset (const juce::String& name, bool modified)
{
    auto index = -1;
    juce::String file;
    if (name.isNotEmpty())
    {
        // A factory preset wins over a file of the same name; among files, this product's come
        // before those of the other products.
        const auto factory =
            std::find_if (factoryPresets.begin(), factoryPresets.end(),
                          [&name] (const FactoryPreset& preset) { return preset.name == name; });
        if (factory != factoryPresets.end())
        {
            index = static_cast<int> (std::distance (factoryPresets.begin(), factory));
        }
        else
        {
            for (const auto& entry : getAllPresets())
                if (entry.factoryIndex < 0 && entry.name == name)
                {
                    file = entry.file;
                    break;
                }
        }
    }

    // A name found nowhere is still adopted, with index -1 and no file, so it stays on show
    // although its preset is gone.
    if (index >= 0)
        setCurrentPreset (factoryPresets[static_cast<size_t> (index)].name, index, {});
    else
        setCurrentPreset (name, -1, file);

    if (modified)
    {
        // An empty reference can't match the parameter count, so isModified reports true until the
        // next setCurrentPreset; with an empty name it stays false.
        const juce::ScopedLock sl (lock);
        referenceValues.clear();
    }
}

juce::String PresetManager::getCurrentUserPresetFile() const
{
    const juce::ScopedLock sl (lock);
    if (currentFactoryIndex >= 0 || currentFile.isEmpty())
        return {};

    const juce::File file (currentFile);
    // A file from another product's folder fails the folder test and gives an empty string, even
    // while it is the current preset.
    return file.isAChildOf (getUserPresetFolder (productName)) && file.existsAsFile() ? currentFile
                                                                                      : juce::String();
}

void PresetManager::setParameterLocked (const juce::String& id, bool locked)
{
    const juce::ScopedLock sl (lock);
    if (locked)
        lockedParameters.addIfNotAlreadyThere (id);
    else
        lockedParameters.removeString (id);
}

bool PresetManager::isParameterLocked (const juce::String& id) const
{
    const juce::ScopedLock sl (lock);
    return lockedParameters.contains (id);
}

juce::String PresetManager::getCurrentName() const
{
    const juce::ScopedLock sl (lock);
    return currentName;
}

int PresetManager::getCurrentFactoryIndex() const
{
    const juce::ScopedLock sl (lock);
    return currentFactoryIndex;
}

juce::StringArray PresetManager::getLockedParameters() const
{
    const juce::ScopedLock sl (lock);
    return lockedParameters;
}

// Applies the preset as well as reading it. The root tag, the parameter document and the product
// are checked first, and each refusal returns succeeded as false with no parameter written.
PresetManager::ReadResult PresetManager::readPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto root =
        file.loadFileAsData (bytes) ? parseOutsideXml (bytes.getData(), bytes.getSize()) : nullptr;
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
        return {};

    const auto documentTag = parameters.state.getType().toString();
    const auto* found = root->getFirstChildElement();
    while (found != nullptr && ! found->getTagName().equalsIgnoreCase (documentTag))
        found = found->getNextElement();
    if (found == nullptr)
        return {};

    // A document tag in another letter case still names the parameter document; the tree only
    // takes a document of its own type, so the copy gets that tag.
    auto document = std::make_unique<juce::XmlElement> (*found);
    document->setTagName (documentTag);

    const auto product = root->getStringAttribute (productAttribute);
    if (product != productName)
    {
        if (! otherProducts.contains (product))
            return {};
        applyForeignPreset (*document, document->getIntAttribute (StateXml::stateVersion, firstStateVersion));
    }
    else
    {
        applyOwnPreset (std::move (document));
    }

    // The stored name wins, so a file renamed on disk still loads under the name it was saved
    // with, while the preset list shows its file name.
    return { true, root->hasAttribute (nameAttribute) ? root->getStringAttribute (nameAttribute)
                                                      : file.getFileNameWithoutExtension() };
}

void PresetManager::applyForeignPreset (juce::XmlElement& document, int version)
{
    // Must run before the loop, which looks children up by this version's ids and checks their
    // values against today's ranges.
    migrateDocument (document, version, documentVersion, migration);

    // Another product's file sets only the parameters this product shares with it, and only with
    // usable values; everything else keeps its current value.
    const auto locked = getLockedParameters();
    for (const auto* child : document.getChildIterator())
    {
        const auto id = child->getStringAttribute (StateXml::id);
        auto* parameter = parameters.getParameter (id);
        // A missing attribute would read as 0, which may be a legal setting; NaN makes the finite
        // test below skip it instead.
        const auto value = child->hasAttribute (StateXml::value) ? child->getDoubleAttribute (StateXml::value)
                                                                 : std::numeric_limits<double>::quiet_NaN();
        if (parameter == nullptr || id == ParameterIds::masterBypass || locked.contains (id)
            || ! std::isfinite (value))
            continue;

        const auto& range = parameter->getNormalisableRange();
        if (value < range.start - foreignRangeTolerance || value > range.end + foreignRangeTolerance)
            continue;

        // convertTo0to1 first snaps to a legal value, so one let through by the tolerance lands on
        // the range's limit.
        applyNormalisedValue (*parameter, parameter->convertTo0to1 (static_cast<float> (value)));
    }
}

void PresetManager::applyOwnPreset (std::unique_ptr<juce::XmlElement> document)
{
    // A preset never changes the bypass, nor the locked parameters.
    auto kept = getLockedParameters();
    kept.add (ParameterIds::masterBypass);
    restoreParameterState (parameters, documentVersion, migration, std::move (document), kept);

    // Notifies listeners for each ranged parameter, changed or not, with the value it now holds;
    // nothing is set here and no gesture is opened.
    for (auto* parameter : rangedParameters (parameters))
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

// Sets written only on success. Saving under a name that already has a file replaces that file.
juce::Result PresetManager::writePresetFile (const juce::String& name, juce::File& written)
{
    const auto legal = makeLegalPresetName (name);
    if (legal.isEmpty())
        return juce::Result::fail ("Please give the preset a name.");

    const auto folder = getUserPresetFolder (productName);
    if (folder.createDirectory().failed())
        return juce::Result::fail ("Couldn't create " + folder.getFullPathName());

    juce::XmlElement root (rootTag);
    root.setAttribute (productAttribute, productName);
    root.setAttribute (nameAttribute, legal);

    auto document = captureParameterState (parameters, documentVersion);
    // The bypass is left out of the file, while locked parameters are saved like the others: a
    // lock stops loading, not saving.
    if (auto* bypass = document->getChildByAttribute (StateXml::id, ParameterIds::masterBypass))
        document->removeChildElement (bypass, true);
    // The root element takes ownership of the released document and deletes it with itself.
    root.addChildElement (document.release());

    const auto file = fileIn (folder, legal + presetFileExtension);
    if (! writeReplacing (root, file))
        return juce::Result::fail ("Couldn't save " + file.getFullPathName()
                                   + ". The folder may be read-only.");

    written = file;
    return juce::Result::ok();
}

} // namespace quillmere::presets
