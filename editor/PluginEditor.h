// The plug-in's editor window: a photographic faceplate built from the embedded artwork and layout,
// with its knobs, toggle levers, lamp button and printed legends, scaled as a whole to the window.
#pragma once

#include "editor/ChromeSwitch.h"
#include "editor/FaceplateArtwork.h"
#include "editor/FaceplateKnob.h"
#include "editor/FaceplateLayout.h"
#include "editor/FaceplateLookAndFeel.h"
#include "editor/InButton.h"
#include "editor/PrintedLegend.h"
#include "presets/PresetBar.h"
#include "processor/PluginProcessor.h"
#include "processor/RealtimeAsyncUpdater.h"
#include "services/UpdateNotice.h"

namespace quillmere
{

class QuillmereEffectsAudioProcessorEditor : public juce::AudioProcessorEditor,
                                             public juce::Timer,
                                             private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit QuillmereEffectsAudioProcessorEditor (QuillmereEffectsAudioProcessor& processorToEdit);

    /** The same faceplate laid out by another layout document. */
    QuillmereEffectsAudioProcessorEditor (QuillmereEffectsAudioProcessor& processorToEdit,
                                          const juce::String& layoutDocument);

    ~QuillmereEffectsAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Sees every mouse press in the editor: one on something that takes no keys (the faceplate,
        the preset bar, a lever, the lamp) leaves no control with the keyboard, so the keys the
        editor does not use reach the host. */
    void mouseDown (const juce::MouseEvent& e) override;

    /** The tooltip window watches the pointer only while the pointer is over the editor. */
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** Tab walks the controls the user can see and takes the keys: the knobs, or the help panel
        while it covers them. A click never hands the keyboard to a control it did not hit. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Screen readers read the preset bar's zones from left to right, then the faceplate: what lies
        above its printed sections, then each section, top-left to bottom-right. While the help
        panel covers the editor, they read the panel alone. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    /** Keeps the alternate knob scale and the IN lamp in step with the parameters. The timer runs
        only while they have not caught up: a change of the power or a knob's alternate switch,
        wherever it came from, starts it. */
    void timerCallback() override;

    /** Makes the window freely resizable at a fixed aspect between 62.5 % and 150 % of the design
        width W, and sets it to percent x 0.75 of W. */
    void applyWindowSize (float designWidth, float aspect, int percent);

    /** The user picked a window size: it is stored at once for every editor opened later in any
        instance, then applied. */
    void chooseWindowSize (int percent);

    /** The size an editor opens at: the stored choice if it is one of the sizes, otherwise 125 %
        when a main display is wide enough for it, else 100 %. mainDisplay may be null. */
    static int initialWindowPercent (int storedPercent, const juce::Displays::Display* mainDisplay,
                                     float designWidth);

    static constexpr int presetBarHeight = 54; // design pixels above the faceplate
    static constexpr int timerPeriodMs = 33;
    static constexpr float lampEasing = 0.3f; // share of the remaining distance per tick
    static constexpr float lampSnapDistance = 0.01f;
    static constexpr juce::uint32 backgroundColour = 0xFF140D10;

private:
    class Faceplate : public juce::Component
    {
    public:
        explicit Faceplate (std::shared_ptr<FaceplateArtwork> sharedArtwork);
        void paint (juce::Graphics& g) override;
        void paintOverChildren (juce::Graphics& g) override;

    private:
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::shared_ptr<FaceplateArtwork> artwork;
        juce::Image panel; // the background as the current size shows it
        FaceplateArtwork::Placement panelPlacement;
    };

    struct AlternateBinding
    {
        FaceplateKnob* knob = nullptr;
        size_t attachmentIndex = 0;
        std::atomic<float>* switchValue = nullptr; // null when there is no such switch parameter
        float showFrom = 0.5f;
        juce::String mainParamID, alternateParamID;
        juce::String currentParamID; // the parameter the knob is attached to now
    };

    float windowAspect() const noexcept;
    presets::PresetBar::TipsPanel* shownHelpPanel() const;
    juce::Image capImageFor (const juce::String& colour) const;
    /** Rebinds the knobs whose alternate switch changed; true when every knob shows its switch's
        parameter (a knob being turned keeps its parameter until the release). */
    bool updateAlternates();

    /** One step of the IN lamp towards the power state; true when it is there. */
    bool stepPowerLamp();

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    FaceplateLookAndFeel lookAndFeel;
    FaceplateLayout layout;
    std::shared_ptr<FaceplateArtwork> artwork;
    Faceplate faceplate;
    std::vector<std::unique_ptr<FaceplateKnob>> knobs;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> knobAttachments;
    std::vector<std::unique_ptr<InButton>> inButtons;
    std::vector<std::unique_ptr<ChromeSwitch>> switches;
    std::vector<AlternateBinding> alternates;
    std::atomic<float>* masterBypassValue = nullptr;
    float powerLamp = 1.0f;
    QuillmereEffectsAudioProcessor& processor;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;
    PrintedLegend serialLegend;
    UpdateNotice updateNotice;
    std::optional<juce::TooltipWindow> tooltipWindow; // while the pointer is over the editor
    presets::PresetBar presetBar;
    juce::StringArray watchedParameters; // the power and the alternate switches
    RealtimeAsyncUpdater parametersMoved { [this] { timerCallback(); } };
    std::vector<juce::Component*> readingOrder; // every element a screen reader reads, without the help panel

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereEffectsAudioProcessorEditor)
};

} // namespace quillmere
