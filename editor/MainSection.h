#pragma once

#include "editor/Section.h"
#include "editor/StompSection.h"

// The editor's only section; the knob page covers it exactly.
class MainSection : public Section
{
public:
    explicit MainSection (juce::AudioProcessorValueTreeState& state);

    void resized() override;
    void refreshUI() override;
    void addComponents() override;
    void setLambdas() override {}

    StompSection stompSection;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainSection)
};
