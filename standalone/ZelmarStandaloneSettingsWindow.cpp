/*
 * Builds the mute row of the settings popup and lays it out above the device selector. The
 * look-and-feel is a member that the components reach through a plain pointer, so the constructor
 * sets it and the destructor takes it away again. placeComponents scales rows and text from the
 * parent's size, and columns from the popup's own width.
 */
#include "standalone/ZelmarStandaloneSettingsWindow.h"

ZelmarStandaloneSettingsWindow::ZelmarStandaloneSettingsWindow (juce::AudioProcessorValueTreeState&)
{
    muteButton.setName ("M U T E");
    setLookAndFeel (&lookAndFeel);
    muteButton.setClickingTogglesState (true);
    addAndMakeVisible (muteButton);
    addAndMakeVisible (muteLabel);
    muteLabel.setInterceptsMouseClicks (false, false);
    muteLabel.setJustificationType (juce::Justification::right);
}

ZelmarStandaloneSettingsWindow::~ZelmarStandaloneSettingsWindow()
{
    // An open combo-box menu still draws with the look-and-feel: close it first.
    juce::PopupMenu::dismissAllActiveMenus();
    // Must happen while the member still exists: the base class destructor runs after lookAndFeel
    // is destroyed.
    setLookAndFeel (nullptr);
    deviceSelector.reset();
}

void ZelmarStandaloneSettingsWindow::placeComponents()
{
    const auto X = fracX, Y = fracY, W = floatWidth, H = floatHeight;

    float R = H;
    if (auto* parent = getParentComponent())
    {
        const auto pw = parent->getWidth(), ph = parent->getHeight();
        // The shorter side of the parent sets the scale: 800 by 600 gives 510 and a row height of
        // 22.95, while 400 by 600 gives 540. Without a parent the popup's own height serves.
        R = pw < ph ? 1.35f * (float) pw : 0.85f * (float) ph;
    }

    rowHeight = 0.045f * R;
    const auto g = 0.02f * R;
    const auto c = Y + g + 0.5f * rowHeight;

    muteButton.setBounds ((int) (X + 0.25f * W), (int) (c - 0.5f * rowHeight), (int) (0.2f * W), (int) rowHeight);

    const auto labelWidth = 0.7f * 0.2f * W;
    const auto labelHeight = 0.028f * R;
    // The label's right edge lands at 0.24 of the width, just before the button at 0.25: with X at
    // 0 and a width of 500 it spans 50 to 120, and the button starts at 125.
    muteLabel.setBounds ((int) (X + 0.04f * W + 0.2f * W - labelWidth), (int) (c - 0.5f * labelHeight),
                         (int) labelWidth, (int) labelHeight);
    muteLabel.setFont (fonts->zelmarLight.withHeight (labelHeight));

    // Without a selector (no standalone window found) only the mute row is laid out.
    if (deviceSelector == nullptr)
        return;

    const auto p = 0.025f * H;
    deviceSelector->itemHeight = 0.97f * rowHeight;
    deviceSelector->labelHeight = labelHeight;
    deviceSelector->labelWidth = 0.2f * W;
    deviceSelector->gap = p;
    // Same column fractions as the mute row, so both line up.
    deviceSelector->comboX = 0.25f * W;
    deviceSelector->labelX = 0.04f * W;
    // Starts one gap below the mute row and leaves one gap at the bottom.
    deviceSelector->setBoundsFloat (X, Y + g + rowHeight + p, W, H - (g + rowHeight + p) - p);
}
