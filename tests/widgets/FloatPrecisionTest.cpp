/*
 * Checks components that take a float rectangle, place themselves on the smallest whole-pixel box
 * around it and keep the fraction that was cut off. The placement tests compare the box with the
 * stored floats, count the calls of resized(), and cover input that must change nothing. The
 * button tests send mouse events by hand and count which callback runs, so no real pointer is
 * needed. Each check is made for plain components or buttons here and, where it matters, for the
 * rest of the widget family.
 */
#include "widgets/FloatPrecision.h"
#include "tests/widgets/WidgetTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// resized() is the hook where a component lays out its contents, so counting it shows when a
// placement triggers a new layout.
struct CountingComponent : public FloatPrecisionComponent
{
    void resized() override { ++resizedCalls; }
    int resizedCalls = 0;
};

// The four floats go in; bounds is the whole-pixel box expected, and fracX and fracY are where the
// float rectangle starts inside it, from 0 up to but not including 1.
struct SetBoundsCase
{
    const char* name;
    float x, y, width, height;
    juce::Rectangle<int> bounds;
    float fracX, fracY;
};

const SetBoundsCase setBoundsCases[] = {
    { "integral", 10.0f, 20.0f, 100.0f, 50.0f, { 10, 20, 100, 50 }, 0.0f, 0.0f },
    { "fractional", 10.3f, 20.75f, 100.5f, 50.1f, { 10, 20, 101, 51 }, 0.3f, 0.75f },
    { "negative fractional x", -0.25f, 0.0f, 10.0f, 10.0f, { -1, 0, 11, 10 }, 0.75f, 0.0f },
    { "negative fractional y", 0.0f, -3.5f, 10.0f, 10.0f, { 0, -4, 10, 11 }, 0.0f, 0.5f },
    { "zero width, fractional x", 10.3f, 0.0f, 0.0f, 10.0f, { 10, 0, 1, 10 }, 0.3f, 0.0f },
    { "zero width, integral x", 10.0f, 0.0f, 0.0f, 10.0f, { 10, 0, 0, 10 }, 0.0f, 0.0f },
    { "right edge exactly integral", 0.5f, 0.0f, 9.5f, 10.0f, { 0, 0, 10, 10 }, 0.5f, 0.0f },
    { "offset into a large parent", 1234.6f, 987.2f, 0.8f, 0.3f, { 1234, 987, 2, 1 }, 0.6f, 0.2f },
};

class SetBoundsFloatTable : public ::testing::TestWithParam<SetBoundsCase> {};
} // namespace

TEST_P (SetBoundsFloatTable, IntegerBoxEnclosesTheFloatRectangle)
{
    const auto& c = GetParam();
    CountingComponent component;
    component.setBoundsFloat (c.x, c.y, c.width, c.height);

    EXPECT_EQ (component.getBounds(), c.bounds);
    // A float near 1234 has steps of about 0.00012, so the fraction left after taking off the
    // whole part can be wrong by half of that. The tolerance allows for it.
    EXPECT_NEAR (component.fracX, c.fracX, 1.0e-4f);
    EXPECT_NEAR (component.fracY, c.fracY, 1.0e-4f);
    EXPECT_FLOAT_EQ (component.floatWidth, c.width);
    EXPECT_FLOAT_EQ (component.floatHeight, c.height);
    // The centre is given in the component's own coordinates: in the "fractional" row 0.3 + 50.25
    // = 50.55.
    EXPECT_FLOAT_EQ (component.centreX, component.fracX + c.width * 0.5f);
    EXPECT_FLOAT_EQ (component.centreY, component.fracY + c.height * 0.5f);

    // The rectangle form always matches the separate floats.
    EXPECT_EQ (component.floatLocalBounds, juce::Rectangle<float> (component.fracX, component.fracY, c.width, c.height));

    // The float rectangle in the parent lies inside the integer bounds.
    const auto inParent = component.floatLocalBounds + component.getPosition().toFloat();
    EXPECT_TRUE (component.getBounds().toFloat().expanded (1.0e-3f).contains (inParent));
}

INSTANTIATE_TEST_SUITE_P (Cases, SetBoundsFloatTable, ::testing::ValuesIn (setBoundsCases),
                          [] (const auto& testInfo)
                          {
                              // GoogleTest allows only letters, digits and underscores in these
                              // names, and they must differ. "zero width, integral x" becomes
                              // "zero_width__integral_x".
                              auto name = juce::String (testInfo.param.name).replaceCharacters (" ,", "__");
                              return name.retainCharacters ("abcdefghijklmnopqrstuvwxyz_").toStdString();
                          });

TEST (SetBoundsFloat, AllValuesAreZeroBeforeTheFirstCall)
{
    FloatPrecisionComponent component;
    EXPECT_TRUE (component.floatLocalBounds.isEmpty());
    // Checked apart from isEmpty(), which is true for any rectangle without size, wherever it
    // lies.
    EXPECT_EQ (component.floatLocalBounds.getPosition(), juce::Point<float>());
    for (auto v : { component.fracX, component.fracY, component.floatWidth, component.floatHeight, component.centreX, component.centreY })
        EXPECT_EQ (v, 0.0f);
}

TEST (SetBoundsFloat, EveryCallRunsResizedEvenWhenTheIntegerBoundsStay)
{
    CountingComponent component;
    component.setBoundsFloat (1.2f, 1.2f, 10.0f, 10.0f);
    const auto afterFirst = component.resizedCalls; // JUCE's own call plus ours
    EXPECT_EQ (afterFirst, 2);

    // The box is the same as before, so JUCE's setBounds stays quiet and one call is left, the one
    // setBoundsFloat makes itself.
    component.setBoundsFloat (1.2f, 1.2f, 10.0f, 10.0f);
    EXPECT_EQ (component.resizedCalls, afterFirst + 1);

    // A fractional change inside the same integer box still re-lays out.
    component.setBoundsFloat (1.4f, 1.2f, 9.8f, 10.0f);
    EXPECT_EQ (component.resizedCalls, afterFirst + 2);
    EXPECT_NEAR (component.fracX, 0.4f, 1.0e-5f);
}

// FloatPrecision can stand without a juce::Component beside it. There is nothing to place then,
// and the stored values have to stay at zero too.
TEST (SetBoundsFloat, IsIgnoredOnAnObjectThatIsNoComponent)
{
    FloatPrecision plain;
    plain.setBoundsFloat (1.5f, 2.5f, 3.0f, 4.0f);
    EXPECT_EQ (plain.floatWidth, 0.0f);
    EXPECT_EQ (plain.fracX, 0.0f);
    EXPECT_TRUE (plain.floatLocalBounds.isEmpty());
}

TEST (SetBoundsFloat, NonFiniteValuesKeepTheLastPlacement)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Each rectangle has one bad value, and together they cover all four arguments, so none can go
    // unchecked.
    for (const auto& bad : { juce::Rectangle<float> (nan, 0, 10, 10), juce::Rectangle<float> (0, 0, inf, 10),
                             juce::Rectangle<float> (0, -inf, 10, 10), juce::Rectangle<float> (0, 0, 10, nan) })
    {
        CountingComponent component;
        component.setBoundsFloat (3.5f, 4.5f, 20.0f, 10.0f);
        const auto calls = component.resizedCalls;

        component.setBoundsFloat (bad.getX(), bad.getY(), bad.getWidth(), bad.getHeight());
        // Still the first placement: 3.5 to 23.5 gives 3 to 24, which is 21 wide, and 4.5 to 14.5
        // gives 4 to 15, which is 11 high.
        EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (3, 4, 21, 11));
        EXPECT_FLOAT_EQ (component.floatWidth, 20.0f);
        // Bad input must not cause a layout either.
        EXPECT_EQ (component.resizedCalls, calls);
    }
}

TEST (SetBoundsFloat, WorksThroughEveryWidgetOfTheFamily)
{
    FloatPrecisionTextButton text ("t");
    FloatPrecisionToggleButton toggle ("g");
    FloatPrecisionLabel label ("l", "L");
    FloatPrecisionTextEditor editor ("e");
    FloatPrecisionComboBox combo ("c");
    FloatPrecisionListBox list ("b", nullptr);

    // The calls go through the shared base, which knows nothing of the widget's type; the cast
    // below crosses over to the component side of the same object.
    FloatPrecision* members[] = { &text, &toggle, &label, &editor, &combo, &list };
    for (auto* m : members)
    {
        m->setBoundsFloat (0.5f, 0.25f, 20.0f, 10.0f);
        EXPECT_EQ (dynamic_cast<juce::Component*> (m)->getBounds(), juce::Rectangle<int> (0, 0, 21, 11));
        EXPECT_FLOAT_EQ (m->fracY, 0.25f);
    }
}

TEST (FloatPrecisionFamily, ConstructionMatchesTheJuceBases)
{
    FloatPrecisionTextButton text ("name");
    EXPECT_EQ (text.getName(), "name");
    // JUCE uses the name of a text button as its text as well, and the derived class has to keep
    // that.
    EXPECT_EQ (text.getButtonText(), "name");

    FloatPrecisionToggleButton toggle ("toggle");
    EXPECT_EQ (toggle.getButtonText(), "toggle");

    FloatPrecisionLabel label ("labelName", "Text");
    EXPECT_EQ (label.getName(), "labelName");
    EXPECT_EQ (label.getText(), "Text");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::left));

    FloatPrecisionTextEditor editor ("editor");
    EXPECT_EQ (editor.getName(), "editor");
    // Zero means that typed text is shown as it is.
    EXPECT_EQ (editor.getPasswordCharacter(), (juce::juce_wchar) 0);

    FloatPrecisionComboBox combo ("combo");
    EXPECT_EQ (combo.getName(), "combo");

    // The list box keeps a pointer to its model, so the model is declared first and outlives it.
    struct Model : juce::ListBoxModel
    {
        int getNumRows() override { return 3; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    } model;
    FloatPrecisionListBox list ("list", &model);
    EXPECT_EQ (list.getName(), "list");
    EXPECT_EQ (list.getModel(), &model);
}

//==============================================================================
namespace
{
struct ClickCounts
{
    int clicks = 0, rightClicks = 0, exits = 0;
};

// Makes the button visible, because JUCE keeps an invisible one in its normal state and a press
// would have no effect. counts is captured by reference and must be alive whenever a callback
// runs.
template <typename ButtonType>
void wire (ButtonType& button, ClickCounts& counts)
{
    button.onClick = [&counts] { ++counts.clicks; };
    button.onRightClick = [&counts] { ++counts.rightClicks; };
    button.onMouseExit = [&counts] { ++counts.exits; };
    button.setBounds (0, 0, 40, 20);
    button.setVisible (true);
}

struct PressCase
{
    const char* name;
    juce::ModifierKeys mods;
    int clicks, rightClicks;
    bool toggles;
};

// The rows with ctrl fix that the mouse button alone decides. On macOS JUCE's isPopupMenu() is
// also true for ctrl with the left button, so choosing by it would break "ctrl with left" there.
// The middle button counts as an ordinary click.
const PressCase pressCases[] = {
    { "left", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1, 0, true },
    { "right", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0, 1, false },
    { "right with ctrl", juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier), 0, 1, false },
    { "ctrl with left", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), 1, 0, true },
    { "middle", juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), 1, 0, true },
};

// Starts from a new button that is off, so its toggle state afterwards tells whether this one
// press switched it.
template <typename ButtonType>
void checkPress (const PressCase& c)
{
    ButtonType button ("b");
    button.setClickingTogglesState (true);
    ClickCounts counts;
    wire (button, counts);

    button.mouseDown (widgettest::mouseEvent (button, c.mods));
    // Looked at between press and release: a right press must not even show the button as held
    // down.
    EXPECT_EQ (button.getState() == juce::Button::buttonDown, c.clicks == 1) << c.name;
    button.mouseUp (widgettest::mouseEvent (button, c.mods));

    EXPECT_EQ (counts.clicks, c.clicks) << c.name;
    EXPECT_EQ (counts.rightClicks, c.rightClicks) << c.name;
    EXPECT_EQ (button.getToggleState(), c.toggles) << c.name;
}
} // namespace

TEST (FloatPrecisionButtons, OnlyTheRightButtonTurnsIntoOnRightClick)
{
    for (const auto& c : pressCases)
    {
        checkPress<FloatPrecisionTextButton> (c);
        checkPress<FloatPrecisionToggleButton> (c);
    }
}

TEST (FloatPrecisionButtons, RightClickOnAPlacedToggleGivesOneRightClickAndNoToggle)
{
    FloatPrecisionComponent window;
    window.setSize (100, 60);
    window.setVisible (true);
    FloatPrecisionToggleButton toggle ("toggle");
    window.addAndMakeVisible (toggle);
    // Takes the box from 10, 10 to 61, 41, so the point 30, 25 used below lies well inside.
    toggle.setBoundsFloat (10.5f, 10.5f, 50.0f, 30.0f);
    ClickCounts counts;
    toggle.onClick = [&counts] { ++counts.clicks; };
    toggle.onRightClick = [&counts] { ++counts.rightClicks; };

    // JUCE routes a press to the component under the pointer.
    juce::Component* target = window.getComponentAt (30, 25);
    // An ASSERT, because the events below go to target and would prove nothing about toggle if it
    // were another component.
    ASSERT_EQ (target, static_cast<juce::Component*> (&toggle));

    target->mouseDown (widgettest::mouseEvent (*target, widgettest::rightButton()));
    EXPECT_EQ (toggle.getState(), juce::Button::buttonNormal);
    target->mouseUp (widgettest::mouseEvent (*target, widgettest::rightButton()));
    EXPECT_EQ (counts.rightClicks, 1);
    EXPECT_EQ (counts.clicks, 0);
    EXPECT_FALSE (toggle.getToggleState());

    // A left press right after the right one shows that nothing of the latter was left behind: the
    // click counts and toggles, and the right clicks stay at 1.
    target->mouseDown (widgettest::mouseEvent (*target, widgettest::leftButton()));
    target->mouseUp (widgettest::mouseEvent (*target, widgettest::leftButton()));
    EXPECT_EQ (counts.rightClicks, 1);
    EXPECT_EQ (counts.clicks, 1);
    EXPECT_TRUE (toggle.getToggleState());
}

TEST (FloatPrecisionButtons, MouseExitEndsTheHoverThenCallsOnMouseExitOnce)
{
    FloatPrecisionTextButton button ("b");
    ClickCounts counts;
    wire (button, counts);
    // Set by hand, since no pointer hovers over the button in a test.
    button.setState (juce::Button::buttonOver);

    // Starts at the value that would be wrong, so the check fails if the callback never runs or
    // runs before the hover has ended.
    auto stateSeenByCallback = juce::Button::buttonOver;
    // Replaces the callback set by wire, so it has to count the exit itself.
    button.onMouseExit = [&] { ++counts.exits; stateSeenByCallback = button.getState(); };

    button.mouseExit (widgettest::mouseEvent (button, {}));
    EXPECT_EQ (counts.exits, 1);
    EXPECT_EQ (stateSeenByCallback, juce::Button::buttonNormal);
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);

    FloatPrecisionToggleButton toggle ("t");
    ClickCounts toggleCounts;
    wire (toggle, toggleCounts);
    toggle.setState (juce::Button::buttonOver);
    toggle.mouseExit (widgettest::mouseEvent (toggle, {}));
    EXPECT_EQ (toggleCounts.exits, 1);
    EXPECT_EQ (toggle.getState(), juce::Button::buttonNormal);
}

// No callback is assigned here. Calling an empty std::function throws, so the test passes by
// getting through all four events.
TEST (FloatPrecisionButtons, CallbacksStartAsNoOps)
{
    FloatPrecisionTextButton text ("t");
    FloatPrecisionToggleButton toggle ("g");
    text.mouseUp (widgettest::mouseEvent (text, widgettest::rightButton()));
    toggle.mouseUp (widgettest::mouseEvent (toggle, widgettest::rightButton()));
    text.mouseExit (widgettest::mouseEvent (text, {}));
    toggle.mouseExit (widgettest::mouseEvent (toggle, {}));
    SUCCEED();
}
