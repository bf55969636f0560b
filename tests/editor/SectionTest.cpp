/*
 * Checks ZelmarEditorSection through its public methods: the hooks it calls and their order, the
 * rectangles it derives from design coordinates, and the way it ties sliders to parameters.
 * RecordingSection turns each overridden hook into an entry in a string list, which a test
 * compares as one joined string. The slider tests work on the value tree of a real Processor,
 * which the fixture builds anew for each test.
 */
#include "editor/ZelmarEditorSection.h"
#include "processor/Processor.h"

#include <gtest/gtest.h>

namespace
{
// None of the overrides calls the base version, so the hooks themselves add, connect or place
// nothing, and a test sees just the sequence in which the base class calls them.
class RecordingSection : public ZelmarEditorSection
{
public:
    using ZelmarEditorSection::ZelmarEditorSection;

    void setupSubSections() override { calls.add ("setupSubSections"); }
    void addSubSections() override { calls.add ("addSubSections"); }
    void addComponents() override { calls.add ("addComponents"); }
    void addComponentsOnTop() override { calls.add ("addComponentsOnTop"); }
    void setAccessibilityTexts() override { calls.add ("setAccessibilityTexts"); }
    void setLambdas() override { calls.add ("setLambdas"); }
    void setAttachments() override { calls.add ("setAttachments"); }
    void placeExtraComponents() override { calls.add ("placeExtraComponents"); }
    void placeSubSections() override { calls.add ("placeSubSections"); }
    void placeComponents() override { calls.add ("placeComponents"); }
    void resetPopupLabelHeightForSubsections() override { calls.add ("resetPopupLabelHeightForSubsections"); }

    // Entries pile up in call order and are not cleared, so a comparison covers everything since
    // the section was made.
    juce::StringArray calls;
};

class SectionTest : public ::testing::Test
{
protected:
    Processor processor;
    // Declared after processor, because it is built from the processor's value tree and has to be
    // destroyed before it.
    RecordingSection section { processor.valueTreeState };
};

// Compares with a tolerance of a thousandth of a pixel, since the scaled coordinates are floats
// and may miss the exact value by rounding.
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
}
} // namespace

TEST_F (SectionTest, InitSectionRunsHooksWithCallbacksBeforeAttachments)
{
    section.initSection();
    EXPECT_EQ (section.calls.joinIntoString (","),
               "setupSubSections,addSubSections,addComponents,addComponentsOnTop,"
               "setAccessibilityTexts,setLambdas,setAttachments");
}

TEST_F (SectionTest, ResizedPlacesExtraThenSubSectionsThenComponents)
{
    section.setBoundsFloat (0, 0, 100, 50);
    // setBoundsFloat resizes through JUCE and once more itself.
    EXPECT_EQ (section.calls.joinIntoString (","),
               "placeExtraComponents,placeSubSections,placeComponents,"
               "placeExtraComponents,placeSubSections,placeComponents");
}

TEST_F (SectionTest, PopupLabelWidthFollowsHeight)
{
    section.setPopupLabelHeight (20.0f);
    EXPECT_FLOAT_EQ (section.popupLabelHeight, 20.0f);
    // The width is 3.7 times the height: 20 * 3.7 = 74.
    EXPECT_FLOAT_EQ (section.popupLabelWidth, 74.0f);
    EXPECT_EQ (section.calls.joinIntoString (","), "resetPopupLabelHeightForSubsections");
}

TEST_F (SectionTest, ReferenceRectanglesScaleWithHeightAndKeepTheFractionalOrigin)
{
    struct Case
    {
        juce::Rectangle<float> placed;
        int referenceHeight;
        juce::Rectangle<int> design;
        juce::Rectangle<float> expected;
    };

    // The scale is placed height / referenceHeight. With 998.5 / 1997 = 0.5, the design rectangle
    // 764, 1152, 199, 278 becomes 382, 576, 99.5, 139. Of the section's own origin only the
    // fraction is added: x = 10 leaves the result at 200, while x = 10.25 moves it to 200.25.
    const Case cases[] = {
        { { 0, 0, 300, 200 }, 1, { 1, 0, 1, 1 }, { 200, 0, 200, 200 } },
        { { 10, 0, 300, 200 }, 1, { 1, 0, 1, 1 }, { 200, 0, 200, 200 } },
        { { 10.25f, 0, 300, 200 }, 1, { 1, 0, 1, 1 }, { 200.25f, 0, 200, 200 } },
        { { 0, 0, 300, 400 }, 1, { 1, 0, 1, 1 }, { 400, 0, 400, 400 } },
        { { 0, 0, 5000, 400 }, 1, { 1, 0, 1, 1 }, { 400, 0, 400, 400 } }, // width plays no part
        { { 0, 0, 1500, 998.5f }, 1997, { 764, 1152, 199, 278 }, { 382, 576, 99.5f, 139 } },
        { { 0.5f, 0.25f, 1500, 998.5f }, 1997, { 764, 1152, 199, 278 }, { 382.5f, 576.25f, 99.5f, 139 } },
    };

    for (const auto& c : cases)
    {
        // Names the case in a failure message, since expectRect reports lines of its own that are
        // the same for every case.
        SCOPED_TRACE (c.placed.toString() + " ref " + juce::String (c.referenceHeight));
        section.referenceHeight = c.referenceHeight;
        section.setBoundsFloat (c.placed.getX(), c.placed.getY(), c.placed.getWidth(), c.placed.getHeight());
        expectRect (section.getRelativeLocalRect (c.design.getX(), c.design.getY(), c.design.getWidth(), c.design.getHeight()),
                    c.expected);
    }
}

TEST_F (SectionTest, ConnectedSliderIsAChildWithTheVisibilityAskedForAndFollowsItsParameter)
{
    // The sliders are declared before the attachments, so the attachments are destroyed first,
    // while the sliders they listen to still exist.
    juce::Slider shown, hidden;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> a, b;

    section.addAndConnectSlider (a, shown, "model", true);
    section.addAndConnectSlider (b, hidden, "model", false);

    EXPECT_EQ (shown.getParentComponent(), &section);
    EXPECT_EQ (hidden.getParentComponent(), &section);
    EXPECT_TRUE (shown.isVisible());
    EXPECT_FALSE (hidden.isVisible());
    ASSERT_NE (a, nullptr);
    // 4 is the default step of "model", so the attachment has copied value and range into the
    // slider without waiting for a change.
    EXPECT_DOUBLE_EQ (shown.getValue(), 4.0); // the parameter's value at once
    EXPECT_DOUBLE_EQ (shown.getMaximum(), 15.0);
}

TEST_F (SectionTest, ConnectingTwiceKeepsOnlyTheSecondAttachment)
{
    juce::Slider first, second;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> slot;

    section.addAndConnectSlider (slot, first, "model", true);
    // Reusing the slot has to end the first attachment, otherwise both sliders would drive
    // "model".
    section.addAndConnectSlider (slot, second, "model", true);
    ASSERT_NE (slot, nullptr);

    // Only the live attachment writes the parameter.
    first.setValue (7.0, juce::sendNotificationSync);
    auto* model = processor.valueTreeState.getParameter ("model");
    // getValue is normalised to 0..1, so it is converted back to a step before comparing. It is
    // still the default 4, as the 7 set on the first slider did not arrive.
    EXPECT_FLOAT_EQ (model->convertFrom0to1 (model->getValue()), 4.0f);

    second.setValue (11.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (model->convertFrom0to1 (model->getValue()), 11.0f);
}

TEST_F (SectionTest, UnknownParameterAddsTheSliderButAttachesNothing)
{
    juce::Slider slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> slot;
    section.addAndConnectSlider (slot, slider, "no-such-parameter", true);
    EXPECT_EQ (slider.getParentComponent(), &section);
    // The slot stays null, so code that uses an attachment after connecting has to allow for an
    // unknown parameter id.
    EXPECT_EQ (slot, nullptr);
}
