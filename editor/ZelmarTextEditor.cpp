/*
 * Configures the text field once, at construction, from its arguments and the shared palette.
 */
#include "editor/ZelmarTextEditor.h"

ZelmarTextEditor::ZelmarTextEditor (const juce::String& name, bool isPassword) : FloatPrecisionTextEditor (name)
{
    setIndents (0, 0);
    setJustification (juce::Justification::centred);
    if (isPassword)
        setPasswordCharacter ((juce::juce_wchar) 0x2022);
    setInputRestrictions (35, {});
    // These colours are copied into the editor here, so a later palette change needs setColour to
    // be called again.
    setColour (juce::TextEditor::textColourId, colours->mainText);
    setColour (juce::TextEditor::highlightedTextColourId, colours->mainText);
    setColour (juce::TextEditor::backgroundColourId, colours->textEditorBackground);
    setColour (juce::TextEditor::highlightColourId, colours->textEditorHighlight);
}

ZelmarTextEditor::~ZelmarTextEditor() = default;
