/*
 * Shows a picture with one knob and ties the knob to the parameter named by MODEL.id. A new knob
 * index is written to the parameter; the attached driveKnob follows the parameter and calls
 * refreshUI, which picks the frame, so host automation takes the same path. Images are null until
 * getAssets has decoded them, hence the isValid checks before drawing or cutting.
 */
#include "editor/StompSection.h"
#include "processor/PluginParameters.h"

#include <BinaryData.h>

StompSection::StompSection (juce::AudioProcessorValueTreeState& state)
    : Section (state)
{
    // Called from this constructor because the virtual hooks would still resolve to the base
    // versions in a base constructor.
    initSection();
    referenceHeight = backgroundHeight;
}

StompSection::~StompSection()
{
    // A task still running would write into members that are about to go.
    for (auto& future : assetFutures)
        if (future.valid())
            future.wait();
}

void StompSection::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, floatLocalBounds, juce::RectanglePlacement::stretchToFit);
}

void StompSection::refreshUI()
{
    auto* parameter = sectionState.getParameter (MODEL.id);
    if (parameter == nullptr)
        return;

    const float value = parameter->convertFrom0to1 (parameter->getValue());
    modelKnob.currentIndex = juce::jlimit (0, modelKnob.frameCount - 1, juce::roundToInt (value));

    if (modelKnob.strip.isValid())
    {
        modelKnob.cutFrame();
        modelKnob.repaint();
    }
}

void StompSection::addComponents()
{
    addAndConnectSlider (driveKnobAttachment, driveKnob, MODEL.id, true);
    addAndMakeVisible (modelKnob);
}

void StompSection::placeComponents()
{
    // Coordinates are pixels of the picture: a section half as high as backgroundHeight, at origin
    // 0, gives 382, 576, 99.5, 139.
    const auto knob = getRelativeLocalRect (764, 1152, 199, 278);
    modelKnob.setBoundsFloat (knob.getX(), knob.getY(), knob.getWidth(), knob.getHeight());
}

void StompSection::setLambdas()
{
    modelKnob.onValueChange = [this] (float index)
    {
        if (auto* parameter = sectionState.getParameter (MODEL.id))
        {
            // The gesture pair lets the host record the change as one user edit.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (index));
            parameter->endChangeGesture();
        }
    };

    driveKnob.onValueChange = [this] { refreshUI(); };
}

std::future<void> StompSection::startAssetTask (std::function<void()> task)
{
    // The explicit policy matters: the default one may defer the task until somebody waits on the
    // future.
    return std::async (std::launch::async, std::move (task));
}

void StompSection::getAssets (bool waitForAll)
{
    auto start = [this] (std::function<void()> task)
    {
        try
        {
            // Passes a copy, so task is still callable in the fallback below.
            assetFutures.push_back (startAssetTask (task));
        }
        catch (...)
        {
            // No thread to be had: decode here instead.
            try
            {
                task();
            }
            catch (...)
            {
            }
        }
    };

    start ([this] { getBackgroundImage(); });
    start ([this] { modelKnob.getAsset(); });

    if (! waitForAll)
        return;

    for (auto& future : assetFutures)
    {
        if (! future.valid())
            continue;

        try
        {
            // get() rethrows what the task threw and leaves the future invalid, so the destructor
            // skips it.
            future.get();
        }
        catch (...)
        {
            // A task that failed leaves its image null.
        }
    }
}

void StompSection::getBackgroundImage()
{
    background = juce::ImageFileFormat::loadFrom (BinaryData::vorka_6_background_jpg,
                                                  (size_t) BinaryData::vorka_6_background_jpgSize);
}
