#pragma once

#include <JuceHeader.h>

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"

// List box drawn as a float rectangle with its top-left and bottom-right corners cut.
// Rows are built when the model or the content changes, never while painting.
class ZelmarListBox : public FloatPrecisionListBox
{
public:
    ZelmarListBox (const juce::String& name, juce::ListBoxModel* listModel);
    ~ZelmarListBox() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}

    juce::Path backgroundShape() const;

    float cornerSize = 1.0f;
    juce::SharedResourcePointer<ZelmarColors> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarListBox)
};
