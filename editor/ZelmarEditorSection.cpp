/*
 * Gives editor panels their construction order, their layout order and their scaling from a
 * reference drawing. A derived section sets referenceHeight, runs initSection() from its own
 * constructor, and is laid out again through resized() whenever its size changes.
 */
#include "editor/ZelmarEditorSection.h"

void ComponentParameterConnections::addAndConnectSlider (std::unique_ptr<SliderAttachment>& attachment,
                                                         juce::Slider& slider,
                                                         juce::StringRef parameterId,
                                                         bool visible)
{
    // A cross-cast: this class is no Component itself, but an object that also derives from one,
    // such as ZelmarEditorSection, is found here.
    auto* component = dynamic_cast<juce::Component*> (this);
    if (component == nullptr)
        return;

    // addChildComponent leaves visibility as it is, so the flag set here holds.
    slider.setVisible (visible);
    component->addChildComponent (slider);

    if (valueTreeState.getParameter (parameterId) == nullptr)
        return;

    auto fresh = std::make_unique<SliderAttachment> (valueTreeState, juce::String (parameterId), slider);
    attachment.swap (fresh); // the old attachment goes only once the new one is in place
    fresh.reset();
}

juce::Rectangle<float> ReferencePlacementManager::getRelativeLocalRect (int x, int y, int width, int height)
{
    return { (float) x, (float) y, (float) width, (float) height };
}

ZelmarEditorSection::ZelmarEditorSection (juce::AudioProcessorValueTreeState& state)
    : ComponentParameterConnections (state),
      sectionState (state)
{
}

void ZelmarEditorSection::setPopupLabelHeight (float height)
{
    popupLabelHeight = height;
    popupLabelWidth = height * 3.7f;
    resetPopupLabelHeightForSubsections();
}

juce::Rectangle<float> ZelmarEditorSection::getRelativeLocalRect (int x, int y, int width, int height)
{
    // Height alone sets the scale, and jmax avoids a division by zero. With referenceHeight 1000
    // and a section 500 high at origin 0, (200, 100, 50, 50) becomes (100, 50, 25, 25).
    const double scale = (double) floatLocalBounds.getHeight() / (double) juce::jmax (1, referenceHeight);
    const double left = (double) floatLocalBounds.getX() + x * scale;
    const double top = (double) floatLocalBounds.getY() + y * scale;
    return { (float) left, (float) top, (float) (width * scale), (float) (height * scale) };
}

void ZelmarEditorSection::resized()
{
    placeExtraComponents();
    placeSubSections();
    placeComponents();
}

void ZelmarEditorSection::initSection()
{
    setupSubSections();
    addSubSections();
    addComponents();
    addComponentsOnTop();
    setAccessibilityTexts();
    setLambdas();
    setAttachments();
}
