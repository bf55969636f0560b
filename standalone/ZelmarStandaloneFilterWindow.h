#pragma once

#include <JuceHeader.h>

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace juce
{
// Main window of the standalone app: the plug-in's editor over JUCE's standalone plug-in holder
// (audio device manager, channel layouts, input-mute value). It offers no options menu and no
// device dialog of its own: the editor's SETTINGS popup is the way in. The input starts muted
// until the user turns muting off, so a live microphone cannot feed back.
class ZelmarStandaloneFilterWindow : public DocumentWindow
{
public:
    using PluginInOuts = StandalonePluginHolder::PluginInOuts;

    ZelmarStandaloneFilterWindow (const String& title, Colour backgroundColour, PropertySet* settingsToUse,
                                  bool takeOwnershipOfSettings,
                                  const AudioDeviceManager::AudioDeviceSetup* preferredSetupOptions = nullptr,
                                  const Array<PluginInOuts>& channels = {});
    ~ZelmarStandaloneFilterWindow() override;

    AudioProcessor* getAudioProcessor() const noexcept;
    AudioDeviceManager& getDeviceManager() const noexcept;
    StandalonePluginHolder* getPluginHolder() const noexcept { return pluginHolder.get(); }

    void closeButtonPressed() override;
    void resized() override;
    void moved() override;

    // Height of the mute notification relative to the default; kept for the editor to set.
    float muteNotificationHeightMultiplier = 1.0f;

    std::unique_ptr<StandalonePluginHolder> pluginHolder;

private:
    class EditorConstrainer;
    std::unique_ptr<EditorConstrainer> constrainer;
    bool holdingSize = false;

    // The content border plus the native frame, once the window manager has told it.
    BorderSize<int> borderAroundEditor();
    void updateSizeLimits();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarStandaloneFilterWindow)
};
} // namespace juce
