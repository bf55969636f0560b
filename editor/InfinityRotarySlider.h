#pragma once

#include <JuceHeader.h>
#include "widgets/FloatPrecision.h"

// Something whose image can be loaded on a worker thread.
class ImageAsset
{
public:
    virtual ~ImageAsset() = default;
    virtual void getAsset() = 0;
};

// Endless 16-position knob drawn from a vertical film strip. Every 24 px of vertical drag
// is one step (upwards = up); it wraps past either end.
class InfinityRotarySlider : public FloatPrecisionComponent,
                             public ImageAsset
{
public:
    static constexpr int pixelsPerStep = 24;

    explicit InfinityRotarySlider (const juce::String& name);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    virtual void paintWhenDisabled (juce::Graphics&) {}

    // Loads the strip only; the frame is cut by the owner's refresh or by resized().
    void getAsset() override;

    // Cuts the frame of currentIndex out of the strip (a sub-image, no copy).
    void cutFrame();

    // Frame top edge in the strip for a position: position 0 is the bottom frame.
    int frameTopFor (int index) const;

    std::function<void (float)> onValueChange = [] (float) {};

    int frameWidth = 199;
    int frameHeight = 278;
    int frameCount = 16;
    int currentIndex = 4;
    int indexAtMouseDown = -1;
    juce::Image strip;
    juce::Image frame;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfinityRotarySlider)
};
