#include "standalone/ZelmarStandaloneFilterWindow.h"

namespace juce
{
// Window resizing goes through the editor's own constrainer, if it has one. The window's own
// limits are the editor's plus the border around it (title bar and frame included): JUCE's
// X11 peer hands them to the window manager as the window's minimum and maximum size. It
// hands over no aspect ratio; the editor keeps its ratio by deriving its height from its
// width, and the window follows the editor.
class ZelmarStandaloneFilterWindow::EditorConstrainer : public ComponentBoundsConstrainer
{
public:
    explicit EditorConstrainer (ZelmarStandaloneFilterWindow& w) : window (w) {}

    ComponentBoundsConstrainer* editorConstrainer() const
    {
        auto* editor = dynamic_cast<AudioProcessorEditor*> (window.getContentComponent());
        return editor != nullptr ? editor->getConstrainer() : nullptr;
    }

    // Bounds as JUCE hands them to a window's constrainer: with the native frame.
    void checkBounds (Rectangle<int>& bounds, const Rectangle<int>& previous, const Rectangle<int>& limits,
                      bool top, bool left, bool bottom, bool right) override
    {
        auto* editorLimits = editorConstrainer();
        if (editorLimits == nullptr)
            return;

        const auto border = window.borderAroundEditor();
        auto content = border.subtractedFrom (bounds);
        editorLimits->checkBounds (content, border.subtractedFrom (previous), limits, top, left, bottom, right);
        bounds = border.addedTo (content);
    }

private:
    ZelmarStandaloneFilterWindow& window;
};

ZelmarStandaloneFilterWindow::ZelmarStandaloneFilterWindow (const String& title, Colour backgroundColour,
                                                            PropertySet* settingsToUse, bool takeOwnershipOfSettings,
                                                            const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions,
                                                            const Array<PluginInOuts>& channels)
    : DocumentWindow (title, backgroundColour, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (true);

    pluginHolder = std::make_unique<StandalonePluginHolder> (settingsToUse, takeOwnershipOfSettings, String(),
                                                             preferredSetupOptions, channels, false);

    if (auto* processor = getAudioProcessor())
    {
        if (auto* editor = processor->hasEditor() ? processor->createEditorIfNeeded() : nullptr)
        {
            setContentOwned (editor, true);
            const bool resizable = editor->isResizable();
            setResizable (resizable, false);
            if (resizable)
            {
                constrainer = std::make_unique<EditorConstrainer> (*this);
                updateSizeLimits();
                setConstrainer (constrainer.get());
            }
        }
    }

    centreWithSize (getWidth(), getHeight());
}

ZelmarStandaloneFilterWindow::~ZelmarStandaloneFilterWindow()
{
    setConstrainer (nullptr);
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder->savePluginState();
    pluginHolder = nullptr;
}

AudioProcessor* ZelmarStandaloneFilterWindow::getAudioProcessor() const noexcept
{
    return pluginHolder != nullptr ? pluginHolder->processor.get() : nullptr;
}

AudioDeviceManager& ZelmarStandaloneFilterWindow::getDeviceManager() const noexcept
{
    return pluginHolder->deviceManager;
}

BorderSize<int> ZelmarStandaloneFilterWindow::borderAroundEditor()
{
    auto border = getContentComponentBorder();
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = { border.getTop() + frame->getTop(), border.getLeft() + frame->getLeft(),
                       border.getBottom() + frame->getBottom(), border.getRight() + frame->getRight() };
    return border;
}

void ZelmarStandaloneFilterWindow::updateSizeLimits()
{
    auto* editorLimits = constrainer != nullptr ? constrainer->editorConstrainer() : nullptr;
    if (editorLimits == nullptr)
        return;

    const auto border = borderAroundEditor();
    const auto across = border.getLeftAndRight(), down = border.getTopAndBottom();
    constrainer->setSizeLimits (editorLimits->getMinimumWidth() + across, editorLimits->getMinimumHeight() + down,
                                editorLimits->getMaximumWidth() + across, editorLimits->getMaximumHeight() + down);
}

void ZelmarStandaloneFilterWindow::moved()
{
    DocumentWindow::moved();
    // The frame is known once the window manager has placed the window.
    updateSizeLimits();
}

void ZelmarStandaloneFilterWindow::resized()
{
    updateSizeLimits();

    // A size from code, or from a window manager that ignores the hints, is brought back within
    // the editor's limits. The editor then settles its own size (its ratio, its display) and the
    // window follows it; that happens inside the hold, so the two cannot chase each other.
    auto* editorLimits = constrainer != nullptr ? constrainer->editorConstrainer() : nullptr;
    if (editorLimits != nullptr && ! holdingSize)
    {
        const auto border = getContentComponentBorder();
        const auto content = border.subtractedFrom (getLocalBounds());
        const auto minW = editorLimits->getMinimumWidth(), minH = editorLimits->getMinimumHeight();
        const auto width = jlimit (minW, jmax (minW, editorLimits->getMaximumWidth()), content.getWidth());
        const auto height = jlimit (minH, jmax (minH, editorLimits->getMaximumHeight()), content.getHeight());

        if (width != content.getWidth() || height != content.getHeight())
        {
            const ScopedValueSetter<bool> holding (holdingSize, true);
            setSize (width + border.getLeftAndRight(), height + border.getTopAndBottom());
            return; // setSize has laid the window out again
        }
    }

    DocumentWindow::resized();
}

void ZelmarStandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    JUCEApplicationBase::quit();
}
} // namespace juce
