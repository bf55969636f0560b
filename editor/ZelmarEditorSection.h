#pragma once

#include <JuceHeader.h>
#include "widgets/FloatPrecision.h"

// Holds the parameter tree and binds widgets of a section to its parameters.
class ComponentParameterConnections
{
public:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    explicit ComponentParameterConnections (juce::AudioProcessorValueTreeState& state) : valueTreeState (state) {}
    virtual ~ComponentParameterConnections() = default;

    // Adds the slider to this component (hidden or shown) and attaches it to the parameter.
    // A previous attachment in the slot is deleted after the new one is stored. An unknown
    // parameter id adds the slider but attaches nothing and leaves the slot as it was.
    void addAndConnectSlider (std::unique_ptr<SliderAttachment>& attachment,
                              juce::Slider& slider,
                              juce::StringRef parameterId,
                              bool visible);

    juce::AudioProcessorValueTreeState& valueTreeState;
};

// Maps rectangles of a reference drawing (in its pixels) onto the section's float size.
class ReferencePlacementManager
{
public:
    virtual ~ReferencePlacementManager() = default;

    // Without a drawing to scale against the rectangle is returned as given.
    virtual juce::Rectangle<float> getRelativeLocalRect (int x, int y, int width, int height);

    // Height of the reference drawing in its own pixels.
    int referenceHeight = 1;
};

// Base of the editor's panels: ordered construction hooks, placement hooks and scaling
// from a reference drawing. Derived sections call initSection() once they are built.
class ZelmarEditorSection : public FloatPrecisionComponent,
                            public ComponentParameterConnections,
                            public ReferencePlacementManager
{
public:
    explicit ZelmarEditorSection (juce::AudioProcessorValueTreeState& state);
    ~ZelmarEditorSection() override = default;

    virtual void refreshUI() {}
    virtual void refreshUIExtra() {}
    virtual void refreshStandby() {}
    virtual void setPopupLabelHeight (float height);
    virtual void setupSubSections() {}
    virtual void addSubSections() {}
    virtual void addComponents() {}
    virtual void placeSubSections() {}
    virtual void placeComponents() {}
    virtual void setAttachments() {}
    virtual void setLambdas() {}
    virtual void addComponentsOnTop() {}
    virtual void placeExtraComponents() {}
    virtual void setAccessibilityTexts() {}
    virtual void resetPopupLabelHeightForSubsections() {}
    juce::Rectangle<float> getRelativeLocalRect (int x, int y, int width, int height) override;

    void resized() override;

    // Runs the construction hooks once, in their fixed order (callbacks before attachments).
    void initSection();

    juce::AudioProcessorValueTreeState& sectionState;
    float popupLabelHeight = 1.0f;
    float popupLabelWidth = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarEditorSection)
};
