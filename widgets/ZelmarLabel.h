#pragma once

#include "widgets/FloatPrecision.h"

// Fixed text that names itself after its text ("<lower-cased text>_label"),
// cannot be edited and lets every mouse event through to what lies below.
// Its owner sets font and text colour.
class ZelmarLabel : public FloatPrecisionLabel
{
public:
    ZelmarLabel (const juce::String& text, juce::Justification justification);
    ~ZelmarLabel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarLabel)
};

class ZelmarCentredLabel : public ZelmarLabel
{
public:
    explicit ZelmarCentredLabel (const juce::String& text);
    ~ZelmarCentredLabel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarCentredLabel)
};
