#pragma once

#include <JuceHeader.h>

#include "editor/PresetManagerComponent.h"
#include "editor/ZelmarEditorSection.h"
#include "processor/ZelmarLegacyUpdatedProcessor.h"
#include "widgets/ZelmarAboutWindow.h"
#include "widgets/ZelmarBackgroundVeil.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarDravoMonoButton.h"
#include "widgets/ZelmarDravoTopButton.h"
#include "widgets/ZelmarFonts.h"
#include "standalone/ZelmarStandaloneSettingsWindow.h"

#include <atomic>
#include <memory>

// Editor base shared by the plug-in family: top bar (ABOUT, SETTINGS in the standalone
// app, MONO / STEREO), veil and About popup, theme switch, mono-availability pick-up,
// proportional sizing at a fixed ratio and the one-time VST3 size nudge.
//
// Construction is a template method: a subclass builds its own members, calls a sizing
// set-up (setHorizontalUI / setVerticalUI) and then initLegacyUI(), which runs the hooks
// below in a fixed order. The subclass owns a timer whose callback calls baseTimerCallbacks().
class ZelmarLegacyUpdatedEditor : public juce::AudioProcessorEditor
{
public:
    ZelmarLegacyUpdatedEditor (ZelmarLegacyUpdatedProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~ZelmarLegacyUpdatedEditor() override;

    // Construction and layout hooks, in the order initLegacyUI and resized call them.
    virtual void setupSections() {}
    virtual void addSections() {}
    virtual void addComponents() {}
    virtual void addComponentsOnTop() {}
    virtual void placeSections() {}
    virtual void placeComponents() {}
    virtual void setAttachments() {}
    virtual void setLambdas() {}
    virtual void refreshUIOnInit() {}
    virtual void refreshUI() {}
    virtual void onVeilClickedAdditional() {}
    virtual void placeLegacyButtons();
    virtual void placeLegacyPopups();
    virtual void placePresetStateComponents();

    void resized() override;
    // Cmd/Ctrl+Z undoes, Cmd/Ctrl+Shift+Z and Cmd/Ctrl+Y redo, through the preset bar.
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void initLegacyUI();
    void baseTimerCallbacks();

    void setDarkModeForLegacyComponents (bool dark);
    void setAdditionalAboutText (const juce::String& text);
    void updateOnPresetChange();
    void monoAvailableUpdate();

    // Sizing: height / width ratio and size limits; the initial width comes from the
    // state manager, limited to the screen.
    void setHorizontalUI (float ratio, int minWidth, int minHeight, int maxWidth, int maxHeight);
    void setVerticalUI (float ratio, int minWidth, int minHeight, int maxWidth, int maxHeight);
    void setAspectRatio (float ratio);
    void setTopBarHeightMultiplier (float multiplier);
    void limitSizeWhenResizing();
    void resetVST3InitSize();

    void checkWrappersAndType();
    void addLegacyUpdateComponents();
    void addLegacyButtons();
    void addLegacyPopups();
    void setLegacyLambdas();
    void showVeil();
    void hideVeil();
    void onVeilClicked();
    void openAbout();

    // Host families, compared by JUCE's enumerator names.
    static bool isAbletonHost (juce::PluginHostType::HostType type);
    static bool isCubaseHost (juce::PluginHostType::HostType type);

    // The processor as its own type; JUCE's base holds it as a plain AudioProcessor.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    ZelmarLegacyUpdatedProcessor& processor;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    juce::AudioProcessorValueTreeState& valueTreeState;

    bool isVST3 = false;
    bool isAbleton = false;
    bool isCubase = false;
    bool isStandalone = false;
    bool isVerticalUI = false;
    bool vst3InitSizeDone = false;
    float aspectRatio = 0.5f;
    float topBarHeightMultiplier = 0.05f;

    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

    juce::Array<ZelmarEditorSection*> sections;
    ZelmarBackgroundVeil veil;
    ZelmarAboutWindow aboutWindow;
    ZelmarDravoTopButton aboutButton { "about", "A B O U T" };
    ZelmarDravoTopButton settingsButton { "settings", "S E T T I N G S" };
    // Standalone settings popup: a member in every build, a child only in the standalone app
    // (ZelmarLegacyUpdatedEditorStandalone.cpp).
    ZelmarStandaloneSettingsWindow settingsWindow { valueTreeState };
    void openStandaloneSettings();
    void setupStandaloneSettingWindow();
    void setStandaloneMuteNotificationHeightMultiplier (float multiplier);
    std::atomic<bool> monoAvailabilityChanged { false };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monoAttachment;
    ZelmarDravoMonoButton monoButton { "MONO" };
    // The preset bar: built, wired and registered with the state manager, never shown.
    std::unique_ptr<PresetManagerComponent> presetManager;

private:
    // Seams for the preset bar and the standalone settings popup, each called at its place
    // in the sequences above; empty until those parts are wired in.
    void addPresetManager();
    void closePresetPopupsOnVeilClick();
    void deletePresetManager();
    void addStandaloneSettings();
    void setStandaloneSettingsLambdas();
    void closeStandaloneSettingsOnVeilClick();
    void placeStandaloneSettings();
    void refreshStandaloneSettingsTheme();

    // Shows the mono toggle exactly when the processor has two or more inputs. Hidden, it
    // shows STEREO (the parameter is left alone); shown again, it shows the parameter.
    void updateMonoButtonVisibility();
    void takeFocusOnceShowing();

    bool focusTakenSinceShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarLegacyUpdatedEditor)
};
