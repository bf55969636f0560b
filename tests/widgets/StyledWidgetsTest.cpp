/*
 * Builds each styled widget without a window and checks what it would show and how it reacts.
 * Buttons are painted through recordButton, and the recorded glyphs, fonts, colours and fills are
 * compared with tables of expected results. Those tables hold pointers to ZelmarColors members, so
 * an expected colour is read from the widget's own palette after the theme has been set. Clicks
 * are made by handing mouse events straight to the widget, a press followed by a release. Tests
 * that change the theme finish by setting dark mode again.
 */
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/ZelmarDravoMonoButton.h"
#include "widgets/ZelmarDravoTopButton.h"
#include "widgets/ZelmarHyperLinkButton.h"
#include "widgets/ZelmarLabel.h"

#include <gtest/gtest.h>

using widgettest::recordButton;

namespace
{
struct LabelNameCase
{
    const char* text;
    const char* name;
};

// The expected name is the text in lower case with "_label" appended. Spaces, digits and dots stay
// as they are: "v 1.0.0" gives "v 1.0.0_label", and the triple spaces between spaced-out words
// survive too.
const LabelNameCase labelNames[] = {
    { "S A V E   P R E S E T", "s a v e   p r e s e t_label" },
    { "Vorka6", "vorka6_label" },
    { "v 1.0.0", "v 1.0.0_label" },
    { "", "_label" },
};

// Glyph numbers the font gives the non-space characters of the text.
juce::Array<int> glyphsOf (const juce::String& text, const juce::Font& font)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // Spaces are taken out before the layout because painting records no glyph for them: "A B O U
    // T" is expected to record five glyphs, not nine. The offsets are filled in by the call but
    // not needed here.
    font.getGlyphPositions (text.removeCharacters (" "), glyphs, offsets);
    return glyphs;
}

// Keeps the glyph numbers in drawing order, so that comparing the result with glyphsOf checks both
// which characters were drawn and their sequence.
juce::Array<int> recordedGlyphs (const widgettest::Recording& r)
{
    juce::Array<int> glyphs;
    for (const auto& g : r.glyphs)
        glyphs.add (g.number);
    return glyphs;
}
} // namespace

TEST (ZelmarLabel, IsNamedAfterItsTextAndShowsItUnchanged)
{
    for (const auto& c : labelNames)
    {
        ZelmarLabel label (c.text, juce::Justification::centredLeft);
        EXPECT_EQ (label.getName(), juce::String (c.name)) << c.text;
        EXPECT_EQ (label.getText(), juce::String (c.text)) << c.text;
        EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft)) << c.text;
        EXPECT_FALSE (label.isEditableOnSingleClick()) << c.text;
        EXPECT_FALSE (label.isEditableOnDoubleClick()) << c.text;
    }

    // The centred variant takes no justification argument, but follows the same naming rule.
    ZelmarCentredLabel centred ("A B O U T");
    EXPECT_EQ (centred.getName(), "a b o u t_label");
    EXPECT_EQ (centred.getJustificationType(), juce::Justification (juce::Justification::centred));
}

TEST (ZelmarLabel, PassesClicksToTheComponentBelow)
{
    FloatPrecisionComponent parent;
    parent.setSize (100, 100);
    // getComponentAt finds nothing inside a component that is not visible, so the parent has to be
    // shown even without a window.
    parent.setVisible (true);
    juce::TextButton below ("below");
    ZelmarCentredLabel label ("T I T L E");
    // The button goes in first, which leaves the label in front of it. In the other order the hit
    // test below would find the button whatever the label did.
    parent.addAndMakeVisible (below);
    parent.addAndMakeVisible (label);
    below.setBounds (0, 0, 100, 100);
    label.setBoundsFloat (10.5f, 10.5f, 80.0f, 30.0f);

    // Both flags start as true, so the checks can pass only if the call really writes false into
    // them.
    bool interceptsSelf = true, interceptsChildren = true;
    label.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_FALSE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);
    // The label spans x 10.5 to 90.5 and y 10.5 to 40.5, so the point (50, 25) lies on it, yet the
    // button behind it must be found.
    EXPECT_EQ (parent.getComponentAt (50, 25), &below);
}

//==============================================================================
TEST (ZelmarHyperLinkButton, DrawsItsLinkTextNeverItsButtonText)
{
    // The button text and the link text differ on purpose: the recorded glyphs then show which of
    // the two was painted.
    ZelmarHyperLinkButton link ("zelmar dsp website", "www.example.com");
    link.setBoundsFloat (0.0f, 0.0f, 300.0f, 30.5f);
    EXPECT_EQ (link.getButtonText(), "zelmar dsp website");

    const auto idle = recordButton (link, false, false);
    // The font height follows the component height: 30.5 * 0.6 = 18.3.
    EXPECT_EQ (recordedGlyphs (idle), glyphsOf ("www.example.com", link.fonts->latoLight.withHeight (18.3f)));
    EXPECT_TRUE (idle.fills.empty()); // no background, no underline
}

TEST (ZelmarHyperLinkButton, HoverSwitchesToTheUnderlinedFontInMainText)
{
    ZelmarHyperLinkButton link ("site", "link");
    link.setBoundsFloat (0.25f, 0.0f, 200.0f, 30.5f);

    struct Case
    {
        bool highlighted, down;
        juce::Colour ZelmarColors::* colour;
        bool underlined;
    };

    // Either flag alone is enough for the underlined look in the main text colour. Only the row
    // with both flags false keeps the plain font and the secondary colour.
    const Case cases[] = {
        { false, false, &ZelmarColors::secondaryText, false },
        { true, false, &ZelmarColors::mainText, true },
        { false, true, &ZelmarColors::mainText, true },
        { true, true, &ZelmarColors::mainText, true },
    };

    for (auto dark : { true, false })
    {
        link.colours->setDarkMode (dark);

        for (const auto& c : cases)
        {
            const auto r = recordButton (link, c.highlighted, c.down);
            // One glyph for each letter of "link". The assertion also keeps the loop below from
            // passing on an empty recording.
            ASSERT_EQ (r.glyphs.size(), 4u);
            for (const auto& g : r.glyphs)
            {
                // The member pointer is resolved on the live palette after setDarkMode, so the
                // same row serves both themes.
                EXPECT_EQ (g.colour, (*link.colours).*c.colour);
                EXPECT_EQ (g.font.isUnderlined(), c.underlined);
                EXPECT_NEAR (g.font.getHeight(), 18.3f, 1.0e-4f);
                EXPECT_EQ (g.font.getTypefaceName(), link.fonts->latoLight.getTypefaceName());
            }
            EXPECT_EQ (! r.fills.empty(), c.underlined); // the underline is a filled bar
        }
    }

    // The loop ends in light mode, so dark is put back here.
    link.colours->setDarkMode (true);
}

TEST (ZelmarHyperLinkButton, WithoutTextDrawsNothingButStillClicks)
{
    // Built without a second argument, the button keeps its name and button text but has an empty
    // linkText.
    ZelmarHyperLinkButton area ("zelmar dsp website");
    area.setBoundsFloat (0.0f, 0.0f, 100.0f, 20.0f);
    area.setVisible (true);
    EXPECT_TRUE (area.linkText.isEmpty());

    // The highlighted pass matters because that is the state in which a link with text draws an
    // underline.
    for (auto highlighted : { false, true })
    {
        const auto r = recordButton (area, highlighted, false);
        EXPECT_TRUE (r.glyphs.empty());
        EXPECT_TRUE (r.fills.empty());
    }

    int clicks = 0;
    area.onClick = [&clicks] { ++clicks; };
    // A juce::Button fires on the release and only after a press it accepted, so both events are
    // needed in this order. It accepts the press only while visible and enabled, hence the
    // setVisible call above.
    area.mouseDown (widgettest::mouseEvent (area, widgettest::leftButton()));
    area.mouseUp (widgettest::mouseEvent (area, widgettest::leftButton()));
    EXPECT_EQ (clicks, 1);
}

//==============================================================================
TEST (ZelmarDravoTopButton, ColourFollowsTheStateFirstMatchWins)
{
    ZelmarDravoTopButton button ("about", "A B O U T");
    EXPECT_EQ (button.getName(), "about");
    EXPECT_EQ (button.getButtonText(), "A B O U T");
    button.setBoundsFloat (15.295f, 3.325f, 300.0f, 30.5f);

    struct Case
    {
        const char* name;
        bool enabled, highlighted, down;
        juce::Colour ZelmarColors::* colour;
    };

    // The rows overlap to fix the priority: disabled beats down, and down beats hover. "disabled
    // pressed" has both mouse flags set and still expects the disabled colour, while "down only"
    // shows that a press counts without the highlight.
    const Case cases[] = {
        { "idle", true, false, false, &ZelmarColors::idleText },
        { "hover", true, true, false, &ZelmarColors::secondaryText },
        { "down", true, true, true, &ZelmarColors::mainText },
        { "down only", true, false, true, &ZelmarColors::mainText },
        { "disabled", false, false, false, &ZelmarColors::disabledButtonText },
        { "disabled under the mouse", false, true, false, &ZelmarColors::disabledButtonText },
        { "disabled pressed", false, true, true, &ZelmarColors::disabledButtonText },
    };

    for (auto dark : { false, true })
    {
        button.colours->setDarkMode (dark);

        for (const auto& c : cases)
        {
            // The enabled state is read from the component itself, whereas hover and down reach
            // paintButton as arguments.
            button.setEnabled (c.enabled);
            const auto r = recordButton (button, c.highlighted, c.down);
            ASSERT_EQ (r.glyphs.size(), 5u) << c.name;
            for (const auto& g : r.glyphs)
            {
                EXPECT_EQ (g.colour, (*button.colours).*c.colour) << c.name << (dark ? " dark" : " light");
                // Here the factor is 0.55 of the component height: 30.5 * 0.55 = 16.775.
                EXPECT_NEAR (g.font.getHeight(), 16.775f, 1.0e-4f) << c.name;
                EXPECT_EQ (g.font.getTypefaceName(), button.fonts->montserratRegularAlt.getTypefaceName());
            }
            EXPECT_TRUE (r.fills.empty()) << c.name;
        }
    }

    button.colours->setDarkMode (true);
}

TEST (ZelmarDravoTopButton, LongTextEndsInAnEllipsis)
{
    ZelmarDravoTopButton button ("settings", "S E T T I N G S   A N D   M O R E");
    button.setBoundsFloat (0.0f, 0.0f, 40.0f, 20.0f);
    const auto r = recordButton (button, false, false);
    // The whole text laid out in the same font, 20 * 0.55 = 11 high, gives 15 glyphs to compare
    // the shortened drawing with.
    const auto full = glyphsOf (button.getButtonText(), button.fonts->montserratRegularAlt.withHeight (11.0f));

    // Must stop the test when it fails, because n - 3 below would wrap around for fewer than three
    // glyphs.
    ASSERT_GE (r.glyphs.size(), 3u);
    EXPECT_LT ((int) r.glyphs.size(), full.size());
    const auto n = r.glyphs.size();
    // The ellipsis is drawn as three separate dots, so the last three glyphs must have the same
    // number. No letter occurs three times in a row in the text, so an ordinary cut would not
    // pass.
    EXPECT_EQ (r.glyphs[n - 1].number, r.glyphs[n - 2].number);
    EXPECT_EQ (r.glyphs[n - 2].number, r.glyphs[n - 3].number);
    // This compares where each glyph starts, not where it ends, with the component width of 40.
    for (const auto& g : r.glyphs)
        EXPECT_LE (g.position.x, 40.0f);
}

//==============================================================================
namespace
{
// One state of the two-choice button with the colour expected for each half. When on is true the
// left choice is the selected one.
struct ChoiceCase
{
    const char* name;
    bool on, enabled, highlighted, down;
    juce::Colour ZelmarColors::* left;
    juce::Colour ZelmarColors::* right;
};

// The on and off rows mirror each other. At rest the selected half is idleText and the other
// disabledButtonText; hovering lifts them to mainText and idleText. Pressing or disabling gives
// both halves the same colour, so the selection does not show then.
const ChoiceCase choiceCases[] = {
    { "on at rest", true, true, false, false, &ZelmarColors::idleText, &ZelmarColors::disabledButtonText },
    { "off at rest", false, true, false, false, &ZelmarColors::disabledButtonText, &ZelmarColors::idleText },
    { "on under the mouse", true, true, true, false, &ZelmarColors::mainText, &ZelmarColors::idleText },
    { "off under the mouse", false, true, true, false, &ZelmarColors::idleText, &ZelmarColors::mainText },
    { "on pressed", true, true, true, true, &ZelmarColors::mainText, &ZelmarColors::mainText },
    { "off pressed", false, true, true, true, &ZelmarColors::mainText, &ZelmarColors::mainText },
    { "on disabled", true, false, false, false, &ZelmarColors::disabledButtonText, &ZelmarColors::disabledButtonText },
    { "off disabled", false, false, false, false, &ZelmarColors::disabledButtonText, &ZelmarColors::disabledButtonText },
};
} // namespace

TEST (ZelmarDravoMonoButton, EachChoiceKeepsItsHalfAndTheSelectedOneIsBrighter)
{
    ZelmarDravoMonoButton mono ("MONO");
    EXPECT_EQ (mono.getName(), "MONO");
    EXPECT_EQ (mono.firstChoice, "M O N O");
    EXPECT_EQ (mono.secondChoice, "S T E R E O");
    mono.setBoundsFloat (876.71f, 3.325f, 400.0f, 30.5f);
    // Half of the 400 width plus the component's fracX offset. Glyphs that start before this x
    // count as the left choice.
    const auto middle = mono.fracX + 200.0f;

    for (const auto& c : choiceCases)
    {
        // Set without notification, since only the painted result matters here.
        mono.setToggleState (c.on, juce::dontSendNotification);
        mono.setEnabled (c.enabled);
        const auto r = recordButton (mono, c.highlighted, c.down);

        // Four letters and six letters, spaces not counted.
        ASSERT_EQ (r.glyphs.size(), 10u) << c.name; // MONO + STEREO
        int leftGlyphs = 0;
        for (const auto& g : r.glyphs)
        {
            const auto isLeft = g.position.x < middle;
            leftGlyphs += isLeft ? 1 : 0;
            EXPECT_EQ (g.colour, (*mono.colours).*(isLeft ? c.left : c.right)) << c.name;
            EXPECT_NEAR (g.font.getHeight(), 16.775f, 1.0e-4f) << c.name;
        }
        // Checked in the off rows as well: toggling changes the colours but never swaps the two
        // words.
        EXPECT_EQ (leftGlyphs, 4) << c.name; // "M O N O" always on the left
        EXPECT_TRUE (r.fills.empty()) << c.name;
    }
}

TEST (ZelmarDravoMonoButton, ClickTogglesButARightClickDoesNot)
{
    ZelmarDravoMonoButton mono ("MONO");
    mono.setBounds (0, 0, 100, 20);
    mono.setVisible (true);
    int rightClicks = 0;
    mono.onRightClick = [&rightClicks] { ++rightClicks; };

    // The right click comes first, while the toggle is still off, so an unwanted toggle would show
    // as true in the next check. The counter also proves that a press and release pair reports one
    // right click, not two.
    mono.mouseDown (widgettest::mouseEvent (mono, widgettest::rightButton()));
    mono.mouseUp (widgettest::mouseEvent (mono, widgettest::rightButton()));
    EXPECT_FALSE (mono.getToggleState());
    EXPECT_EQ (rightClicks, 1);

    // The same button must still react to a left click after the right click has ended.
    mono.mouseDown (widgettest::mouseEvent (mono, widgettest::leftButton()));
    mono.mouseUp (widgettest::mouseEvent (mono, widgettest::leftButton()));
    EXPECT_TRUE (mono.getToggleState());
}

// Uses plain numbers instead of palette members, so a wrong palette value would fail here too. The
// same button is painted before and after each switch, which shows that the colour is looked up
// while painting and not stored when the button is built.
TEST (StyledButtons, ThemeSwitchShowsAtTheNextPaint)
{
    ZelmarDravoTopButton button ("about", "A B O U T");
    button.setBoundsFloat (0.0f, 0.0f, 60.0f, 20.0f);

    button.colours->setDarkMode (true);
    EXPECT_EQ (recordButton (button, false, false).glyphs.front().colour, juce::Colour (150, 150, 150));
    button.colours->setDarkMode (false);
    EXPECT_EQ (recordButton (button, false, false).glyphs.front().colour, juce::Colour (100, 100, 100));
    button.colours->setDarkMode (true);
}
