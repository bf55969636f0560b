/*
 * Declares a themed text field whose whole setup happens in its constructor, which reads the
 * shared palette held as a member.
 */
#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"

// The preset-name field: centred, at most 35 characters.
class ZelmarTextEditor : public FloatPrecisionTextEditor
{
public:
    ZelmarTextEditor (const juce::String& name, bool isPassword);
    ~ZelmarTextEditor() override;

    juce::SharedResourcePointer<ZelmarColors> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarTextEditor)
};
