#pragma once

#include <JuceHeader.h>

#include <functional>

// Keeps a widget's exact float rectangle beside the integer bounds JUCE keeps.
// Always the second base, after the JUCE widget class.
class FloatPrecision
{
public:
    virtual ~FloatPrecision() = default;

    // Gives the component the smallest integer box that encloses the float
    // rectangle (x, y in the parent's coordinates), records where the float
    // rectangle lies inside that box, then re-runs resized() unconditionally.
    // Ignored when the object is not a juce::Component.
    void setBoundsFloat (float x, float y, float width, float height);

    // Float rectangle in the widget's own coordinates: position is the fractional
    // offset from the integer origin, size is the exact float size.
    juce::Rectangle<float> floatLocalBounds;
    float fracX = 0.0f;
    float fracY = 0.0f;
    float floatWidth = 0.0f;
    float floatHeight = 0.0f;
    float centreX = 0.0f;
    float centreY = 0.0f;
};

class FloatPrecisionComponent : public juce::Component, public FloatPrecision
{
public:
    FloatPrecisionComponent();
    ~FloatPrecisionComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionComponent)
};

// A button that ignores a right-button press and turns a right-button release into
// onRightClick (no click, no onClick, no toggle).
template <typename ButtonBase>
class RightClickRoutingButton : public ButtonBase
{
public:
    using ButtonBase::ButtonBase;

    std::function<void()> onRightClick = [] {};
    std::function<void()> onMouseExit = [] {};

    void mouseExit (const juce::MouseEvent& e) override
    {
        juce::Button::mouseExit (e);
        onMouseExit();
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! e.mods.isRightButtonDown())
            juce::Button::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            onRightClick();
        else
            juce::Button::mouseUp (e);
    }
};

class FloatPrecisionTextButton : public RightClickRoutingButton<juce::TextButton>, public FloatPrecision
{
public:
    explicit FloatPrecisionTextButton (const juce::String& name);
    ~FloatPrecisionTextButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionTextButton)
};

class FloatPrecisionToggleButton : public RightClickRoutingButton<juce::ToggleButton>, public FloatPrecision
{
public:
    explicit FloatPrecisionToggleButton (const juce::String& text);
    ~FloatPrecisionToggleButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionToggleButton)
};

// Label, left-justified by default.
class FloatPrecisionLabel : public juce::Label, public FloatPrecision
{
public:
    FloatPrecisionLabel (const juce::String& name, const juce::String& text);
    ~FloatPrecisionLabel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionLabel)
};

// Text editor without a password character.
class FloatPrecisionTextEditor : public juce::TextEditor, public FloatPrecision
{
public:
    explicit FloatPrecisionTextEditor (const juce::String& name);
    ~FloatPrecisionTextEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionTextEditor)
};

class FloatPrecisionComboBox : public juce::ComboBox, public FloatPrecision
{
public:
    explicit FloatPrecisionComboBox (const juce::String& name);
    ~FloatPrecisionComboBox() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionComboBox)
};

class FloatPrecisionListBox : public juce::ListBox, public FloatPrecision
{
public:
    FloatPrecisionListBox (const juce::String& name, juce::ListBoxModel* model);
    ~FloatPrecisionListBox() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatPrecisionListBox)
};
