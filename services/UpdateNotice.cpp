// "UPDATE AVAILABLE" on the faceplate.
#include "services/UpdateNotice.h"

namespace quillmere
{

namespace
{
/** The notice as a link; no element at all while no update is known. */
class NoticeHandler : public juce::AccessibilityHandler
{
public:
    // The press action runs open, the same openDownloadPage() a click ends in, so both ways of
    // using the link share one path.
    NoticeHandler (UpdateNotice& noticeToRead, std::function<void()> open)
        : juce::AccessibilityHandler (
            noticeToRead, juce::AccessibilityRole::hyperlink,
            juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (open)))
        , notice (noticeToRead)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Decided afresh on each query, so one handler serves both states: ignored while hidden,
        // the usual state once the check reports a newer version.
        return notice.isShown() ? juce::AccessibilityHandler::getCurrentState()
                                : juce::AccessibleState().withIgnored();
    }

private:
    const UpdateNotice& notice;
};
} // namespace

UpdateNotice::UpdateNotice (std::shared_ptr<UpdateCheck> checkToShow, juce::Typeface::Ptr faceplateTypeface)
    : check (std::move (checkToShow))
    , typeface (std::move (faceplateTypeface))
{
    setTitle ("Update available");
    setDescription ("Opens the download page of the new version in the web browser.");
    if (check != nullptr)
    {
        // Registered before the start, so a result announced right after startOnce() already finds
        // its listener.
        check->addChangeListener (this);
        check->startOnce();
    }
}

UpdateNotice::~UpdateNotice()
{
    // The check is shared and can outlive this component, and it keeps only a raw pointer to its
    // listeners.
    if (check != nullptr)
        check->removeChangeListener (this);
}

bool UpdateNotice::isShown() const noexcept
{
    return check != nullptr && check->isUpdateAvailable();
}

void UpdateNotice::paint (juce::Graphics& g)
{
    if (! isShown())
        return;

    auto font = juce::Font (typeface).withPointHeight (fontPointHeight);
    font.setExtraKerningFactor (kerning);
    g.setFont (font);
    g.setColour (hovered ? textColour.brighter (hoverBrightening) : textColour);
    g.drawText ("UPDATE AVAILABLE", juce::Rectangle<int> (0, textTop, getWidth(), textHeight),
                juce::Justification::centredLeft, false);
}

bool UpdateNotice::hitTest (int, int y)
{
    // While the notice is hidden, and above its text line, clicks and hovering go to whatever lies
    // behind.
    return y >= textTop && isShown();
}

void UpdateNotice::setHovered (bool shouldBeHovered)
{
    // mouseMove() calls this for every movement, so only a real change repaints.
    if (hovered != shouldBeHovered)
    {
        hovered = shouldBeHovered;
        repaint();
    }
}

void UpdateNotice::mouseEnter (const juce::MouseEvent& e)
{
    setHovered (e.y >= textTop);
}

void UpdateNotice::mouseMove (const juce::MouseEvent& e)
{
    setHovered (e.y >= textTop);
}

void UpdateNotice::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void UpdateNotice::mouseUp (const juce::MouseEvent& e)
{
    // The component that was pressed also gets the release, wherever it happens, so the height is
    // tested again and a drag opens nothing.
    if (! e.mouseWasDraggedSinceMouseDown() && e.y >= textTop)
        openDownloadPage();
}

void UpdateNotice::openDownloadPage()
{
    // A screen reader's press arrives without passing hitTest(); the test also keeps a null check
    // from being dereferenced.
    if (isShown())
        openPage (juce::URL (check->downloadPageUrl));
}

std::unique_ptr<juce::AccessibilityHandler> UpdateNotice::createAccessibilityHandler()
{
    return std::make_unique<NoticeHandler> (*this, [this] { openDownloadPage(); });
}

void UpdateNotice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
    // No handler may exist yet. Where one does, the link has just entered the tree, which is a
    // change of structure and not of a value.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);
}

} // namespace quillmere
