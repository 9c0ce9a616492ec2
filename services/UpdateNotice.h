// "UPDATE AVAILABLE" on the faceplate: starts the process's update check, shows its result, and
// opens the download page when clicked. Screen readers see it as a link while it is shown.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "services/UpdateCheck.h"

namespace quillmere
{

class UpdateNotice : public juce::Component, private juce::ChangeListener
{
public:
    /** check may be null (then nothing is ever shown); typeface is the faceplate's. */
    UpdateNotice (std::shared_ptr<UpdateCheck> check, juce::Typeface::Ptr typeface);
    ~UpdateNotice() override;

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Opens a web page; the default opens it in the user's browser. */
    std::function<void (const juce::URL&)> openPage = [] (const juce::URL& url)
    { url.launchInDefaultBrowser(); };

    static constexpr int textTop = 22; // the notice's text line starts this far down
    static constexpr int textHeight = 20;
    static constexpr float fontPointHeight = 12.0f;
    static constexpr float kerning = 0.28f;
    static constexpr float hoverBrightening = 0.25f;
    static inline const juce::Colour textColour { 232, 168, 63 };

    /** Whether a newer version is known, so that the notice shows. */
    bool isShown() const noexcept;

private:
    /** The check has found a newer version: the notice appears. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void openDownloadPage();
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void setHovered (bool shouldBeHovered);

    std::shared_ptr<UpdateCheck> check;
    juce::Typeface::Ptr typeface;
    bool hovered = false;
};

} // namespace quillmere
