#pragma once

#include "editor/ZelmarEditorSection.h"

// Base of the product's sections.
class Section : public ZelmarEditorSection
{
public:
    explicit Section (juce::AudioProcessorValueTreeState& state) : ZelmarEditorSection (state) {}
};
