/*
 * Renders the popup and the small buttons to images, writes them as PNG files and checks chosen
 * pixels against the shared palette. The fixture puts the palette in light mode before a test and
 * back in dark mode after it. The popup tests look for the darkest or brightest pixel over an
 * opaque panel, while the button test renders on a transparent background and looks for the
 * highest alpha. The button test also collects its pictures on one sheet.
 */
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/ZelmarAboutWindow.h"
#include "widgets/ZelmarDravoMonoButton.h"
#include "widgets/ZelmarDravoTopButton.h"
#include "widgets/ZelmarHyperLinkButton.h"
#include "widgets/ZelmarPopupWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
enum class State { idle, hover, down, disabled };

const std::pair<State, const char*> states[] = {
    { State::idle, "idle" }, { State::hover, "hover" }, { State::down, "down" }, { State::disabled, "disabled" }
};

void applyState (juce::Button& button, State state)
{
    // JUCE works out a button's state again when its enabled flag changes, so the flag goes first
    // and the wanted state last. A disabled button is shown in the normal state.
    button.setEnabled (state != State::disabled);
    button.setState (state == State::hover ? juce::Button::buttonOver
                     : state == State::down ? juce::Button::buttonDown
                                            : juce::Button::buttonNormal);
}

// The pixel that covers the most of the area's non-background: text at full coverage.
juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts fully transparent, and that is also the result for an empty area or one without any
    // drawn pixel.
    juce::Colour best;
    // Clipping keeps the loop inside the image when the requested area reaches past its edge.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Strict comparison keeps the first pixel in row order among equals. On a transparent
            // background partial coverage lowers the alpha, so the highest alpha gives the most
            // exact colour.
            if (c.getAlpha() > best.getAlpha())
                best = c;
        }
    return best;
}

// A kind sets one of the two factories and leaves the other empty, because text and toggle buttons
// have different base classes. The factories exist so that a new button can be made for each
// state.
struct ButtonKind
{
    const char* name;
    std::function<std::unique_ptr<FloatPrecisionTextButton>()> makeText;
    std::function<std::unique_ptr<FloatPrecisionToggleButton>()> makeToggle;
    juce::Rectangle<float> bounds;
};

// At least one pointer must be set, and the text button wins if both are. The returned reference
// does not own the button, so the pointers must outlive it.
juce::Button& asButton (std::unique_ptr<FloatPrecisionTextButton>& t, std::unique_ptr<FloatPrecisionToggleButton>& g)
{
    if (t != nullptr)
        return *t;
    return *g;
}
} // namespace

class WidgetSnapshots : public ::testing::Test
{
protected:
    void SetUp() override { palette->setDarkMode (false); }
    void TearDown() override { palette->setDarkMode (true); }

    // SharedResourcePointer deletes its object when the last holder goes. Holding the palette here
    // keeps the chosen mode alive between widgets, and the pointer reaches the same instance as
    // other holders of that type.
    juce::SharedResourcePointer<ZelmarColors> palette;
    juce::SharedResourcePointer<ZelmarFonts> fonts;
};

TEST_F (WidgetSnapshots, AboutPopupInTheLightTheme)
{
    FloatPrecisionComponent editor;
    editor.setSize (1000, 665);
    ZelmarAboutWindow about;
    editor.addAndMakeVisible (about);
    about.setDarkMode (false);
    about.showVSTTrademark = true;
    about.addAndMakeVisible (about.vstTrademarkLabel);
    // These are the centred bounds for 1000x665 with one optional line: left 500 - 239.4 = 260.6
    // and top 332.5 - 174.5625 = 157.9375.
    about.setBoundsFloat (260.6f, 157.9375f, 478.8f, 349.125f);

    const auto snapshot = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (widgettest::writePng (snapshot, "about_light"));

    // Panel background away from every text and picture.
    const auto panel = snapshot.getPixelAt (juce::roundToInt (about.fracX + 20.0f), juce::roundToInt (about.fracY + 0.55f * about.floatHeight));
    EXPECT_TRUE (widgettest::sameRgb (panel, palette->popupBackgroundLight, 1)) << panel.toDisplayString (true);
    EXPECT_EQ (panel.getAlpha(), 255);

    // The rounded bottom corners stay clear (the picture covers the top ones).
    EXPECT_EQ (snapshot.getPixelAt (0, snapshot.getHeight() - 1).getAlpha(), 0);
    EXPECT_EQ (snapshot.getPixelAt (snapshot.getWidth() - 1, snapshot.getHeight() - 1).getAlpha(), 0);

    // The darkest pixel of the product name is the label colour.
    const auto nameArea = about.productNameLabel.getBounds();
    // Smoothed glyph edges blend the text with the light panel and come out brighter than the
    // label colour, so the minimum finds the best covered pixel. The tolerance of 6 allows for
    // glyphs that never cover a pixel completely.
    juce::Colour darkest = juce::Colours::white;
    for (int y = nameArea.getY(); y < nameArea.getBottom(); ++y)
        for (int x = nameArea.getX(); x < nameArea.getRight(); ++x)
            if (snapshot.getPixelAt (x, y).getBrightness() < darkest.getBrightness())
                darkest = snapshot.getPixelAt (x, y);
    EXPECT_TRUE (widgettest::sameRgb (darkest, palette->secondaryTextLight, 6)) << darkest.toDisplayString (true);

    // The close cross at rest is drawn in idleText over the panel.
    const auto& quit = about.quitButton;
    const auto quitArea = quit.getBounds();
    juce::Colour crossDarkest = juce::Colours::white;
    for (int y = quitArea.getY(); y < quitArea.getBottom(); ++y)
        for (int x = quitArea.getX(); x < quitArea.getRight(); ++x)
            if (snapshot.getPixelAt (x, y).getBrightness() < crossDarkest.getBrightness())
                crossDarkest = snapshot.getPixelAt (x, y);
    // The strokes of the cross are thin and may not cover any pixel fully, so the colour is only
    // bounded: darker than the panel, but with a red value no more than 2 below that of idleText.
    EXPECT_LT (crossDarkest.getBrightness(), palette->popupBackgroundLight.getBrightness());
    EXPECT_GE ((int) crossDarkest.getRed(), (int) palette->idleTextLight.getRed() - 2);
}

TEST_F (WidgetSnapshots, AboutPopupInTheDarkTheme)
{
    // Overrides the light mode set by the fixture, and does so before the popup's setDarkMode
    // copies its label colours.
    palette->setDarkMode (true);
    FloatPrecisionComponent editor;
    editor.setSize (1000, 665);
    ZelmarAboutWindow about;
    editor.addAndMakeVisible (about);
    about.setDarkMode (true);
    about.setBoundsFloat (260.6f, 182.875f, 478.8f, 299.25f);

    const auto snapshot = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE (widgettest::writePng (snapshot, "about_dark"));

    // At 0.55 x 299.25 = 164.6 the sample again falls between the version line and the maker line,
    // which starts at 195.51.
    const auto panel = snapshot.getPixelAt (juce::roundToInt (about.fracX + 20.0f), juce::roundToInt (about.fracY + 0.55f * about.floatHeight));
    EXPECT_TRUE (widgettest::sameRgb (panel, palette->popupBackgroundDark, 1)) << panel.toDisplayString (true);

    // The brightest pixel of the maker line is the dark theme's label colour.
    const auto makerArea = about.makerLabel.getBounds();
    // The search is reversed here: text is lighter than the dark panel, so blended edges are
    // darker than the label colour and the maximum is wanted.
    juce::Colour brightest = juce::Colours::black;
    for (int y = makerArea.getY(); y < makerArea.getBottom(); ++y)
        for (int x = makerArea.getX(); x < makerArea.getRight(); ++x)
            if (snapshot.getPixelAt (x, y).getBrightness() > brightest.getBrightness())
                brightest = snapshot.getPixelAt (x, y);
    EXPECT_TRUE (widgettest::sameRgb (brightest, palette->secondaryTextDark, 6)) << brightest.toDisplayString (true);
}

TEST_F (WidgetSnapshots, EachButtonKindInEachState)
{
    const ButtonKind kinds[] = {
        { "quit", [] { return std::make_unique<QuitButton>(); }, nullptr, { 0.3f, 0.3f, 26.6f, 26.6f } },
        { "hyperlink", [] { return std::make_unique<ZelmarHyperLinkButton> ("zelmar dsp website", "www.example.com"); }, nullptr, { 0.0f, 0.0f, 121.03f, 17.29f } },
        { "top", [] { return std::make_unique<ZelmarDravoTopButton> ("about", "A B O U T"); }, nullptr, { 0.295f, 0.325f, 52.07f, 19.285f } },
        { "mono_on", nullptr, [] { auto b = std::make_unique<ZelmarDravoMonoButton> ("MONO"); b->setToggleState (true, juce::dontSendNotification); return b; }, { 0.71f, 0.325f, 108.0f, 19.285f } },
        { "mono_off", nullptr, [] { return std::make_unique<ZelmarDravoMonoButton> ("MONO"); }, { 0.71f, 0.325f, 108.0f, 19.285f } },
    };

    // One sheet of every kind and state over the light panel, for looking at.
    const int cellW = 140, cellH = 34;
    // Columns are states and rows are kinds, 560x170 in all. The largest buttons, 108 wide and
    // 26.6 high, fit a cell of 140x34 with the offsets of 4 and 6 used below.
    juce::Image sheet (juce::Image::ARGB, cellW * 4, cellH * (int) std::size (kinds), true);
    juce::Graphics sheetG (sheet);
    sheetG.fillAll (palette->popupBackground);

    for (size_t k = 0; k < std::size (kinds); ++k)
    {
        const auto& kind = kinds[k];
        for (size_t s = 0; s < std::size (states); ++s)
        {
            // A new button for each state keeps one state from carrying over into the next.
            // Testing the std::function first matters, since calling an empty one throws
            // std::bad_function_call.
            std::unique_ptr<FloatPrecisionTextButton> text = kind.makeText ? kind.makeText() : nullptr;
            std::unique_ptr<FloatPrecisionToggleButton> toggle = kind.makeToggle ? kind.makeToggle() : nullptr;
            auto& button = asButton (text, toggle);
            // Neither juce::Button nor FloatPrecision derives from the other, so the float
            // interface is reached by a dynamic cast across the object.
            auto& precise = *dynamic_cast<FloatPrecision*> (&button);
            precise.setBoundsFloat (kind.bounds.getX(), kind.bounds.getY(), kind.bounds.getWidth(), kind.bounds.getHeight());
            applyState (button, states[s].first);

            const auto shot = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
            const auto name = juce::String ("button_") + kind.name + "_" + states[s].second;
            ASSERT_TRUE (widgettest::writePng (shot, name)) << name;
            sheetG.drawImageAt (shot, (int) s * cellW + 4, (int) k * cellH + 6);

            const auto state = states[s].first;
            const auto whole = shot.getBounds();
            const auto left = whole.withWidth (whole.getWidth() / 2);
            // Starting one column past the middle leaves a gap between the halves. At a width of
            // 109, left covers columns 0 to 53 and right covers 55 to 108.
            const auto right = whole.withLeft (whole.getWidth() / 2 + 1);

            if (juce::String (kind.name) == "quit")
            {
                // Filled square in hover and down, cross alone at rest and disabled.
                const auto edge = shot.getPixelAt (juce::roundToInt (precise.fracX + 3.0f), juce::roundToInt (precise.centreY));
                if (state == State::hover || state == State::down)
                {
                    const auto fill = state == State::down ? palette->buttonFillDown : palette->buttonFillHover;
                    EXPECT_TRUE (widgettest::sameRgb (edge, fill, 2)) << name << " " << edge.toDisplayString (true);
                    // The fill is drawn at 0.8 opacity on a transparent image, and 0.8 x 255 =
                    // 204.
                    EXPECT_NEAR (edge.getAlpha(), 204, 2) << name;
                }
                else
                {
                    EXPECT_EQ (edge.getAlpha(), 0) << name;
                    EXPECT_TRUE (widgettest::sameRgb (strongestPixel (shot, whole), palette->idleText, 2)) << name;
                }
            }
            else if (juce::String (kind.name) == "hyperlink")
            {
                // Hover and down share one colour, and the disabled link is expected to look the
                // same as the idle one.
                const auto expected = (state == State::hover || state == State::down) ? palette->mainText : palette->secondaryText;
                EXPECT_TRUE (widgettest::sameRgb (strongestPixel (shot, whole), expected, 2)) << name;
            }
            else if (juce::String (kind.name) == "top")
            {
                const auto expected = state == State::disabled ? palette->disabledButtonText
                                    : state == State::down     ? palette->mainText
                                    : state == State::hover    ? palette->secondaryText
                                                               : palette->idleText;
                EXPECT_TRUE (widgettest::sameRgb (strongestPixel (shot, whole), expected, 2)) << name;
            }
            else
            {
                // When the toggle is on, the left half carries the selected colour; when it is
                // off, the right half does.
                const bool on = juce::String (kind.name) == "mono_on";
                juce::Colour selected, other;
                switch (state)
                {
                    case State::idle:     selected = palette->idleText; other = palette->disabledButtonText; break;
                    case State::hover:    selected = palette->mainText; other = palette->idleText; break;
                    // Pressed and disabled give both halves the same colour, so the selected side
                    // can be told apart in idle and hover alone.
                    case State::down:     selected = palette->mainText; other = palette->mainText; break;
                    case State::disabled: selected = other = palette->disabledButtonText; break;
                }
                const auto leftPixel = strongestPixel (shot, left);
                const auto rightPixel = strongestPixel (shot, right);
                EXPECT_TRUE (widgettest::sameRgb (leftPixel, on ? selected : other, 2)) << name << " left " << leftPixel.toDisplayString (true);
                EXPECT_TRUE (widgettest::sameRgb (rightPixel, on ? other : selected, 2)) << name << " right " << rightPixel.toDisplayString (true);
            }
        }
    }

    ASSERT_TRUE (widgettest::writePng (sheet, "buttons_light"));
}
