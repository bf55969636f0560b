#pragma once

#include <JuceHeader.h>

#include "editor/MainSection.h"
#include "editor/ZelmarLegacyUpdatedEditor.h"

class Processor;

// The plug-in's editor: the unit's picture with the model knob, over the shared editor base.
class Editor : public ZelmarLegacyUpdatedEditor,
               public juce::Timer
{
public:
    explicit Editor (Processor& processor);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void addComponents() override;
    void placeSections() override;
    void setLambdas() override {}
    void refreshUIOnInit() override;
    void refreshUI() override;
    void timerCallback() override;

    Processor& pluginProcessor;
    MainSection mainSection;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
