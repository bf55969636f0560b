// The editor base's standalone settings popup: added, bound, opened, closed, placed and themed.
#include "editor/ZelmarLegacyUpdatedEditor.h"
#include "standalone/ZelmarStandaloneFilterWindow.h"

namespace
{
// Searches the top-level components on the desktop and returns the first window of this type, or
// null when there is none. The caller has to handle null.
juce::ZelmarStandaloneFilterWindow* findStandaloneWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::ZelmarStandaloneFilterWindow*> (desktop.getComponent (i)))
            return window;

    return nullptr;
}
} // namespace

void ZelmarLegacyUpdatedEditor::addStandaloneSettings()
{
    // Added hidden; openStandaloneSettings makes it visible later.
    if (isStandalone)
        addChildComponent (settingsWindow);
}

void ZelmarLegacyUpdatedEditor::setStandaloneSettingsLambdas()
{
    settingsButton.onClick = [this] { openStandaloneSettings(); };
    // The veil goes up first, then the popups are laid out, because bounds are not computed while
    // the window is hidden.
    settingsWindow.onWindowOpen = [this]
    {
        showVeil();
        placeLegacyPopups();
    };
    settingsWindow.onWindowClose = [this] { hideVeil(); };
}

// Closing goes through onWindowClose, which drops the veil, so the visibility check keeps a click
// meant for another popup from hiding the veil here.
void ZelmarLegacyUpdatedEditor::closeStandaloneSettingsOnVeilClick()
{
    if (settingsWindow.isVisible())
    {
        settingsWindow.setVisible (false);
        settingsWindow.onWindowClose();
    }
}

void ZelmarLegacyUpdatedEditor::placeStandaloneSettings()
{
    if (! isStandalone || ! settingsWindow.isVisible())
        return;

    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    // In the horizontal layout both sides follow the height, so the popup keeps its shape when
    // only the width changes: H = 600 gives 570 by 390. In the vertical layout W = 400 and H = 800
    // give 360 by 360.
    const auto w = isVerticalUI ? 0.9f * W : 0.95f * H;
    const auto h = isVerticalUI ? 0.45f * H : 0.65f * H;
    settingsWindow.setBoundsFloat (W / 2.0f - w / 2.0f, H / 2.0f - h / 2.0f, w, h);
}

void ZelmarLegacyUpdatedEditor::refreshStandaloneSettingsTheme()
{
    settingsWindow.lookAndFeel.refreshTheme();
}

// The order matters: the content is built first, then the window is made visible, since
// placeStandaloneSettings returns early for a hidden window, and only then do the open callbacks
// run. setStandaloneSettingsLambdas must have been called before, as onWindowOpen is called
// without a check.
void ZelmarLegacyUpdatedEditor::openStandaloneSettings()
{
    if (! isStandalone)
        return;

    setupStandaloneSettingWindow();
    settingsWindow.setVisible (true);
    settingsWindow.toFront (true);
    settingsWindow.onWindowOpen();
    settingsWindow.onWindowOpenAdditional();
}

void ZelmarLegacyUpdatedEditor::setupStandaloneSettingWindow()
{
    auto* window = findStandaloneWindow();
    auto* holder = window != nullptr ? window->getPluginHolder() : nullptr;
    const bool standaloneClient = juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;

    // No window or holder to work on: the popup shows the mute row only, bound to nothing.
    if (holder == nullptr || ! standaloneClient)
    {
        settingsWindow.deviceSelector.reset();
        settingsWindow.muteButton.getToggleStateValue().referTo (juce::Value());
        return;
    }

    // The holder's first channel configuration supplies the starting counts. The processor's main
    // buses, where present, then override them: a configured 2 inputs with a mono input bus ends
    // as 1.
    int ins = 0, outs = 0;
    if (holder->channelConfiguration.size() > 0)
    {
        ins = juce::jmax (0, (int) holder->channelConfiguration[0].numIns);
        outs = juce::jmax (0, (int) holder->channelConfiguration[0].numOuts);
    }

    if (processor.getBusCount (true) > 0)
        if (auto* bus = processor.getBus (true, 0))
            ins = juce::jmax (0, bus->getCurrentLayout().size());

    if (processor.getBusCount (false) > 0)
        if (auto* bus = processor.getBus (false, 0))
            outs = juce::jmax (0, bus->getCurrentLayout().size());

    // Rebuilt at each opening, so the channel limits match the current bus layout.
    settingsWindow.deviceSelector = std::make_unique<ZelmarDeviceSelector> (holder->deviceManager, 0, ins, 0, outs,
                                                                            false, false, false, false);
    // The parent does not take ownership; the unique_ptr keeps the selector alive.
    settingsWindow.addAndMakeVisible (*settingsWindow.deviceSelector);
    // Sharing the Value keeps the button and the holder's mute state in step in both directions.
    settingsWindow.muteButton.getToggleStateValue().referTo (holder->getMuteInputValue());
}

// Unlike findStandaloneWindow, this does not stop at the first match but sets the multiplier on
// each such window.
void ZelmarLegacyUpdatedEditor::setStandaloneMuteNotificationHeightMultiplier (float multiplier)
{
    if (! isStandalone)
        return;

    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::ZelmarStandaloneFilterWindow*> (desktop.getComponent (i)))
            window->muteNotificationHeightMultiplier = multiplier;
}
