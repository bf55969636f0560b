#include "standalone/ZelmarStandaloneFilterWindow.h"

namespace juce
{
// Window resizing goes through the editor's own constrainer, if it has one.
class ZelmarStandaloneFilterWindow::EditorConstrainer : public ComponentBoundsConstrainer
{
public:
    explicit EditorConstrainer (ZelmarStandaloneFilterWindow& w) : window (w) {}

    void checkBounds (Rectangle<int>& bounds, const Rectangle<int>& previous, const Rectangle<int>& limits,
                      bool top, bool left, bool bottom, bool right) override
    {
        auto* editor = dynamic_cast<AudioProcessorEditor*> (window.getContentComponent());
        auto* editorConstrainer = editor != nullptr ? editor->getConstrainer() : nullptr;
        if (editorConstrainer == nullptr)
            return;

        const auto border = window.getContentComponentBorder();
        auto content = border.subtractedFrom (bounds);
        const auto previousContent = border.subtractedFrom (previous);
        editorConstrainer->checkBounds (content, previousContent, limits, top, left, bottom, right);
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

void ZelmarStandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    JUCEApplicationBase::quit();
}
} // namespace juce
