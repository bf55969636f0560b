#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/ZelmarLegacyUpdatedEditor.h"
#include "standalone/ZelmarStandaloneFilterWindow.h"

namespace
{
ZelmarLegacyUpdatedEditor* editorOf (juce::ZelmarStandaloneFilterWindow& window)
{
    return dynamic_cast<ZelmarLegacyUpdatedEditor*> (window.getContentComponent());
}
} // namespace

TEST (ZelmarStandaloneFilterWindow, EditorGetsTheHolderDeviceManagerAndMuteValue)
{
    auto window = std::make_unique<juce::ZelmarStandaloneFilterWindow> ("Vorka6", juce::Colours::black, nullptr, false);
    ASSERT_NE (window->getPluginHolder(), nullptr);
    auto* editor = editorOf (*window);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isStandalone);
    EXPECT_EQ (editor->settingsButton.getParentComponent(), editor);
    EXPECT_EQ (editor->settingsWindow.getParentComponent(), editor);
    EXPECT_FALSE (editor->settingsWindow.isVisible());

    // The input starts muted on a first start.
    auto& mute = window->getPluginHolder()->getMuteInputValue();
    EXPECT_TRUE ((bool) mute.getValue());

    editor->settingsButton.onClick();
    auto& popup = editor->settingsWindow;
    EXPECT_TRUE (popup.isVisible());
    EXPECT_TRUE (editor->veil.isVisible());
    ASSERT_NE (popup.deviceSelector, nullptr);
    EXPECT_EQ (&popup.deviceSelector->deviceManager, &window->getDeviceManager());
    EXPECT_EQ (popup.deviceSelector->maxInputChannels, 2);
    EXPECT_EQ (popup.deviceSelector->maxOutputChannels, 2);
    EXPECT_EQ (popup.deviceSelector->midiInputList, nullptr);
    EXPECT_EQ (popup.deviceSelector->midiOutputCombo, nullptr);

    // Placed at the centre: 0.95 H by 0.65 H.
    const auto W = (float) editor->getWidth(), H = (float) editor->getHeight();
    EXPECT_NEAR (popup.floatWidth, 0.95f * H, 0.01f);
    EXPECT_NEAR (popup.floatHeight, 0.65f * H, 0.01f);
    EXPECT_NEAR ((float) popup.getX() + popup.fracX + popup.floatWidth / 2.0f, W / 2.0f, 0.01f);

    // Mute, both ways.
    EXPECT_TRUE (popup.muteButton.getToggleState());
    popup.muteButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) mute.getValue());
    mute.setValue (true);
    EXPECT_TRUE (popup.muteButton.getToggleState());

    // The veil closes it.
    auto* first = popup.deviceSelector.get();
    editor->onVeilClicked();
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (editor->veil.isVisible());

    // Each opening builds a new selector.
    editor->openStandaloneSettings();
    EXPECT_TRUE (popup.isVisible());
    EXPECT_NE (popup.deviceSelector.get(), first);

    window = nullptr;
}

TEST (ZelmarStandaloneFilterWindow, WithoutAWindowThePopupOpensWithoutSelector)
{
    auto processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_Standalone);
    std::unique_ptr<juce::AudioProcessorEditor> base (processor->createEditor());
    auto* editor = dynamic_cast<ZelmarLegacyUpdatedEditor*> (base.get());
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->isStandalone);

    juce::Value elsewhere (true);
    editor->settingsWindow.muteButton.getToggleStateValue().referTo (elsewhere);

    editor->openStandaloneSettings();
    auto& popup = editor->settingsWindow;
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (popup.deviceSelector, nullptr);
    EXPECT_FALSE (popup.muteButton.getToggleStateValue().refersToSameSourceAs (elsewhere));
    EXPECT_GT (popup.muteButton.getWidth(), 0);

    editor->onVeilClicked();
    EXPECT_FALSE (popup.isVisible());
    base.reset();
}
