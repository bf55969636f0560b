#pragma once

#include <JuceHeader.h>

#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// Look of the standalone settings popup: palette fills, cut-corner combo boxes and meter,
// a drawn tick, upper-case button texts and chevrons on category menu items.
class ZelmarStandaloneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZelmarStandaloneLookAndFeel();
    ~ZelmarStandaloneLookAndFeel() override;

    // Copies palette members into JUCE colour ids; call after a dark/light switch.
    void refreshTheme();

    // The one painter of every button in the popup.
    void drawButton (juce::Graphics& g, float width, float height, juce::String text, bool enabled,
                     bool highlighted, bool down, bool toggled);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isHighlighted, bool isDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isHighlighted, bool isDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool isHighlighted, bool isDown) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

    // Shapes, exposed so their geometry can be checked.
    static juce::Path comboBoxShape (float w, float h);
    // The meter's bar for a filled length; the chamfer never exceeds the length.
    static juce::Path levelBarShape (float length, float height);

    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarStandaloneLookAndFeel)
};
