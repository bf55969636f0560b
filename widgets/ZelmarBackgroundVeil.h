#pragma once

#include "widgets/FloatPrecision.h"

// Dimming layer over the editor while a popup is open. It takes every click on
// it; a press calls callbackOnMouseDown (the owner closes the open popup).
class ZelmarBackgroundVeil : public FloatPrecisionComponent
{
public:
    ZelmarBackgroundVeil();
    ~ZelmarBackgroundVeil() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> callbackOnMouseDown = [] {};
    bool roundedCorners = false;
    float cornerFactor = 0.0f;
    float alpha = 0.7f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarBackgroundVeil)
};
