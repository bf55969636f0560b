/*
 * Paints a rounded, translucent button whose fill depends on its state and on either the shared
 * theme or a custom colour. Sizes scale with the button's height.
 */
#include "editor/ZelmarPresetStateManagerPopupWindowButton.h"

ZelmarPresetStateManagerPopupWindowButton::ZelmarPresetStateManagerPopupWindowButton (const juce::String& name)
    : FloatPrecisionTextButton (juce::String())
{
    // The label is drawn from the component name, so the button text passed to the base stays
    // empty.
    setName (name);
}

ZelmarPresetStateManagerPopupWindowButton::~ZelmarPresetStateManagerPopupWindowButton() = default;

void ZelmarPresetStateManagerPopupWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = floatLocalBounds;
    const auto radius = 0.15f * floatHeight;
    const auto enabled = isEnabled();

    juce::Colour fill;
    if (useCustomColour)
    {
        // Disabled wins over down, and down over highlighted. A pressed button is brightened by
        // 1.2, the other states are darkened.
        const auto brightness = ! enabled ? 0.3f : down ? 1.2f : highlighted ? 0.9f : 0.8f;
        fill = customColour.withMultipliedBrightness (brightness).withAlpha (0.7f);
    }
    else
    {
        fill = (! enabled ? colours->buttonFillDisabled
                          : down ? colours->buttonFillDown
                                 : highlighted ? colours->buttonFillHover : colours->buttonFill)
                   .withAlpha (0.4f);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (area, radius);
    g.setColour (enabled ? colours->mainText : colours->idleText);
    // A height of 20 gives 12-high text and a corner radius of 3.
    g.setFont (fonts->zelmarLight.withHeight (0.6f * floatHeight));
    g.drawText (getName(), area, juce::Justification::centred, true);
}
