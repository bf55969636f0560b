#pragma once

#include "editor/FloatPrecisionRotarySlider.h"
#include "editor/InfinityRotarySlider.h"
#include "editor/Section.h"

#include <functional>
#include <future>
#include <vector>

// The knob page: the unit's picture with the model knob on its place. A hidden, sizeless
// slider attached to "model" follows the parameter and turns the knob to its frame.
class StompSection : public Section
{
public:
    // Pixel height of the background picture, the drawing the layout is taken from.
    static constexpr int backgroundHeight = 1997;

    explicit StompSection (juce::AudioProcessorValueTreeState& state);
    ~StompSection() override;

    void paint (juce::Graphics& g) override;
    void refreshUI() override;
    void addComponents() override;
    void placeComponents() override;
    void setLambdas() override;

    // Decodes the background and the knob strip, each on a thread of its own; with
    // waitForAll the call returns once both are done.
    void getAssets (bool waitForAll);
    void getBackgroundImage();

    InfinityRotarySlider modelKnob { "Model knob" };
    FloatPrecisionRotarySlider driveKnob { "Drive knob" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> driveKnobAttachment;
    juce::Image background;
    bool assetsLoaded = false;
    std::vector<std::future<void>> assetFutures;

protected:
    // Starts a decoding task; throws std::system_error when no thread can be started,
    // in which case getAssets runs the task on the calling thread.
    virtual std::future<void> startAssetTask (std::function<void()> task);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StompSection)
};
