/*
 * Lets widgets sit at fractional positions although JUCE stores integer bounds. setBoundsFloat
 * hands JUCE an enclosing integer box and keeps the float rectangle relative to that box's corner,
 * where paint and layout code read it. The widget classes add no placement logic of their own:
 * they pair a JUCE base with this one.
 */
#include "widgets/FloatPrecision.h"

#include <cmath>

void FloatPrecision::setBoundsFloat (float x, float y, float width, float height)
{
    // FloatPrecision is not a Component itself, so this casts across to the sibling base. That
    // works because the virtual destructor makes the type polymorphic.
    auto* component = dynamic_cast<juce::Component*> (this);

    if (component == nullptr)
        return;

    // A NaN or infinite layout value has no integer box: keep the last placement.
    if (! (std::isfinite (x) && std::isfinite (y) && std::isfinite (width) && std::isfinite (height)))
        return;

    // Rounding outward keeps the whole float rectangle inside the box: x = 10.3 and width = 20.5
    // give ix = 10 and right = 31, so 21 pixels. floor also holds for negatives: x = -0.25 gives
    // ix = -1 and an offset of 0.75.
    const auto ix = juce::roundToInt (std::floor (x));
    const auto iy = juce::roundToInt (std::floor (y));
    const auto right = juce::roundToInt (std::ceil (x + width));
    const auto bottom = juce::roundToInt (std::ceil (y + height));

    const auto fx = juce::jlimit (-1.0f, 1.0f, x - (float) ix);
    const auto fy = juce::jlimit (-1.0f, 1.0f, y - (float) iy);

    // The float fields are written before setBounds, because setBounds can call resized() at once
    // and that code may read them.
    floatLocalBounds = { fx, fy, width, height };
    fracX = fx;
    fracY = fy;
    floatWidth = width;
    floatHeight = height;
    centreX = fx + width * 0.5f;
    centreY = fy + height * 0.5f;

    component->setBounds (ix, iy, right - ix, bottom - iy);
    // setBounds calls resized() only when the integer size changes. Moving x from 10.3 to 10.6 at
    // width 20.2 keeps the box at 10 to 31, yet children still need the new offset.
    component->resized();
}

//==============================================================================
FloatPrecisionComponent::FloatPrecisionComponent() = default;
FloatPrecisionComponent::~FloatPrecisionComponent() = default;

//==============================================================================
FloatPrecisionTextButton::FloatPrecisionTextButton (const juce::String& name)
    : RightClickRoutingButton<juce::TextButton> (name)
{
}

FloatPrecisionTextButton::~FloatPrecisionTextButton() = default;

FloatPrecisionToggleButton::FloatPrecisionToggleButton (const juce::String& buttonText)
    : RightClickRoutingButton<juce::ToggleButton> (buttonText)
{
}

FloatPrecisionToggleButton::~FloatPrecisionToggleButton() = default;

//==============================================================================
FloatPrecisionLabel::FloatPrecisionLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
    setJustificationType (juce::Justification::left);
}

FloatPrecisionLabel::~FloatPrecisionLabel() = default;

//==============================================================================
FloatPrecisionTextEditor::FloatPrecisionTextEditor (const juce::String& name)
    : juce::TextEditor (name, 0)
{
}

FloatPrecisionTextEditor::~FloatPrecisionTextEditor() = default;

//==============================================================================
FloatPrecisionComboBox::FloatPrecisionComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

FloatPrecisionComboBox::~FloatPrecisionComboBox() = default;

//==============================================================================
FloatPrecisionListBox::FloatPrecisionListBox (const juce::String& name, juce::ListBoxModel* listModel)
    : juce::ListBox (name, listModel)
{
}

FloatPrecisionListBox::~FloatPrecisionListBox() = default;
