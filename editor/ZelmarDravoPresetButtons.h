/*
 * Declares two float-precision buttons that differ in what they paint and share one colour rule.
 * The arrow's direction is fixed at construction, and the text button's caption is held apart from
 * its component name.
 */
#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// The preset bar's chevron arrows.
class ZelmarDravoPreviousNextButton : public FloatPrecisionTextButton
{
public:
    explicit ZelmarDravoPreviousNextButton (bool isNext);
    ~ZelmarDravoPreviousNextButton() override;

    void resized() override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // In the button's own coordinates; stale until resized() has run for a new size.
    juce::Path arrowPath;
    // One instance shared by its holders, so a theme switch made elsewhere shows at the next
    // repaint.
    juce::SharedResourcePointer<ZelmarColors> colours;
    bool isNext;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarDravoPreviousNextButton)
};

// The preset bar's text-only buttons: SAVE, DELETE, UNDO, REDO.
class ZelmarDravoSmallPresetButton : public FloatPrecisionTextButton
{
public:
    ZelmarDravoSmallPresetButton (juce::String name, juce::String text);
    ~ZelmarDravoSmallPresetButton() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    juce::String displayText;
    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarDravoSmallPresetButton)
};

// The state colour both kinds draw with.
juce::Colour presetButtonColour (const juce::Button& button, const ZelmarColors& colours, bool highlighted, bool down);
