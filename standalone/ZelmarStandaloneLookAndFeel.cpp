/*
 * Paints the controls of the settings popup from the shared palette and fonts. The overrides read
 * the palette at each paint, while JUCE's stock drawing reads colour ids that refreshTheme fills,
 * so a palette change reaches the two by different ways. Push buttons and toggles meet in
 * drawButton; combo boxes and the meter fill paths from the two static shape functions. Most sizes
 * are fractions of the control's height, so the drawing scales with the layout.
 */
#include "standalone/ZelmarStandaloneLookAndFeel.h"

ZelmarStandaloneLookAndFeel::ZelmarStandaloneLookAndFeel()
{
    refreshTheme();
}

ZelmarStandaloneLookAndFeel::~ZelmarStandaloneLookAndFeel() = default;

void ZelmarStandaloneLookAndFeel::refreshTheme()
{
    // The ids hold copies of the palette values, and setting them repaints nothing by itself:
    // components already on screen need a repaint afterwards.
    setColour (juce::ResizableWindow::backgroundColourId, colours->windowBackground);
    setColour (juce::Label::textColourId, colours->mainText);
    setColour (juce::ListBox::textColourId, colours->mainText);
    setColour (juce::ListBox::backgroundColourId, colours->listBackground);
    // The outline takes the background's colour, so it does not stand out as a frame.
    setColour (juce::ListBox::outlineColourId, colours->listBackground);
    setColour (juce::ScrollBar::thumbColourId, colours->scrollBarThumb);
    setColour (juce::ComboBox::textColourId, colours->mainText);
    setColour (juce::PopupMenu::backgroundColourId, colours->popupBackground);
}

// Paints in three layers: a base fill, a tint that carries the hover, down and toggled states,
// then the text. Radius and font follow the height: a button 40 high gets corners of 8 and text of
// 18.
void ZelmarStandaloneLookAndFeel::drawButton (juce::Graphics& g, float width, float height, juce::String text,
                                              bool enabled, bool highlighted, bool down, bool toggled)
{
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, width, height);
    const auto r = 0.2f * height;

    g.setColour (enabled ? colours->buttonFill : colours->buttonFillDisabled);
    g.fillRoundedRectangle (area, r);

    juce::Colour overlay;
    // Matches the exact component name that both callers pass in, so renaming the mute toggle
    // would lose its special colours and caption. The text is a by-value copy: the swap to the
    // muted caption lasts for this paint and leaves the button's name alone.
    if (text == "M U T E" && toggled)
    {
        text = "M U T E D";
        overlay = down ? colours->mutedFillDown : (highlighted ? colours->mutedFillHover : colours->mutedFill);
    }
    else
    {
        // Down or toggled comes before hover: a button that is both pressed and highlighted gets
        // 0.8, a hovered one 0.4, one at rest 0.1.
        overlay = colours->highlightBackground.withAlpha ((down || toggled) ? 0.8f : (highlighted ? 0.4f : 0.1f));
    }
    g.setColour (overlay);
    g.fillRoundedRectangle (area, r);

    // Disabled is tested first, so a toggled but disabled button still shows the idle text colour.
    if (! enabled)
        g.setColour (colours->idleText);
    else
        g.setColour ((highlighted || down || toggled) ? colours->mainText : colours->secondaryText);

    g.setFont (fonts->latoRegular.withHeight (0.45f * height));
    g.drawText (text.toUpperCase(), area, juce::Justification::centred, true);
}

// The caption is the component's name, not its button text, so a caption changed with
// setButtonText alone would not appear. Toggled is passed as false here, leaving only hover and
// press to alter the tint.
void ZelmarStandaloneLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                        bool isHighlighted, bool isDown)
{
    drawButton (g, (float) button.getWidth(), (float) button.getHeight(), button.getName(), button.isEnabled(),
                isHighlighted, isDown, false);
}

// Left empty because drawButton has already written the caption with the background; the stock
// version would draw a second text over it.
void ZelmarStandaloneLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

// Draws the whole toggle as a filled button and shows its state by the tint, without going through
// drawTickBox.
void ZelmarStandaloneLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                                    bool isDown)
{
    drawButton (g, (float) button.getWidth(), (float) button.getHeight(), button.getName(), button.isEnabled(),
                isHighlighted, isDown, button.getToggleState());
}

// Positions are fractions of the cell. For a 20 by 20 cell at 0, 0 the box is inset by 2 and
// measures 16 by 16, and the tick runs from (5.6, 10) through (9, 13) to (14.4, 7).
void ZelmarStandaloneLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                               bool ticked, bool, bool isHighlighted, bool isDown)
{
    const auto i = 0.1f * h;
    const juce::Rectangle<float> box (x + i, y + i, w - 2.0f * i, h - 2.0f * i);

    g.setColour (isDown ? colours->buttonFillDown : (isHighlighted ? colours->buttonFillHover : colours->buttonFill));
    g.fillRoundedRectangle (box, 0.12f * h);

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath (x + 0.28f * h, y + 0.5f * h);
        tick.lineTo (x + 0.45f * w, y + 0.93f * h - 0.28f * h);
        tick.lineTo (x + w - 0.28f * h, y + 0.07f * h + 0.28f * h);
        g.setColour (colours->mainText);
        g.strokePath (tick, juce::PathStrokeType (0.07f * h, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void ZelmarStandaloneLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool,
                                                     bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                                     const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    g.setColour ((isHighlighted || isTicked) ? colours->highlightBackground : colours->popupBackground);
    g.fillRect (area);

    const auto textColour = (isTicked || isHighlighted) ? colours->mainText : colours->tertiaryText;
    g.setColour (textColour);

    auto shown = text;
    // The item text doubles as a marker: "Drive_category" is shown as "Drive" with a chevron at
    // the right. Text without an underscore is shown whole. For an item 200 by 20 the chevron
    // starts at (193.52, 7), has its tip at (197.12, 10) and ends at (193.52, 13).
    if (text.contains ("category"))
    {
        shown = text.upToFirstOccurrenceOf ("_", false, false);
        const auto ah = (float) area.getHeight();
        const auto a = 0.3f * ah;
        const auto b = 0.6f * a;
        const auto x0 = (float) area.getWidth() - 1.8f * b;
        const auto y0 = (ah - a) / 2.0f;
        juce::Path chevron;
        chevron.startNewSubPath (x0, y0);
        chevron.lineTo (x0 + b, y0 + a / 2.0f);
        chevron.lineTo (x0, y0 + a);
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setFont (fonts->latoRegular.withHeight (0.5f * (float) area.getHeight()));
    // The text is inset by 2 on each side; the lower limit of 0 keeps a tiny item from giving a
    // negative size.
    g.drawText (shown,
                juce::Rectangle<int> (area.getX() + 2, area.getY() + 2, juce::jmax (0, area.getWidth() - 4),
                                      juce::jmax (0, area.getHeight() - 4)),
                juce::Justification::centred, true);
}

// JUCE measures menu items with this font; drawPopupMenuItem takes its own text height from the
// row instead.
juce::Font ZelmarStandaloneLookAndFeel::getPopupMenuFont()
{
    return fonts->latoRegular.withHeight (17.0f);
}

// A rectangle with its top-left and bottom-right corners cut at 45 degrees by half the height. For
// 100 by 20 the points are (10, 0), (100, 0), (100, 10), (90, 20), (0, 20) and (0, 10). The width
// must be at least half the height, or the edges run backwards.
juce::Path ZelmarStandaloneLookAndFeel::comboBoxShape (float w, float h)
{
    const auto c = 0.5f * h;
    juce::Path p;
    p.startNewSubPath (c, 0.0f);
    p.lineTo (w, 0.0f);
    p.lineTo (w, c);
    p.lineTo (w - c, h);
    p.lineTo (0.0f, h);
    p.lineTo (0.0f, c);
    p.closeSubPath();
    return p;
}

void ZelmarStandaloneLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int,
                                                juce::ComboBox& box)
{
    g.setColour (box.isPopupActive() ? colours->highlightBackground : colours->listBackground);
    g.fillPath (comboBoxShape ((float) box.getWidth(), (float) box.getHeight()));
}

juce::Font ZelmarStandaloneLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return fonts->latoRegular.withHeight (0.52f * (float) box.getHeight());
}

// Keeps the label to the middle 60 percent, clear of the cut corners on wide boxes: a box 200 wide
// gives a label from 40 to 160.
void ZelmarStandaloneLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = (float) box.getWidth();
    label.setBounds ((int) (0.2f * w), 0, (int) (w - 2.0f * 0.2f * w), box.getHeight());
    label.setColour (juce::Label::textColourId, box.isPopupActive() ? colours->mainText : colours->secondaryText);
    label.setFont (getComboBoxFont (box));
}

// Fills the band from 30 to 70 percent of the height, with the top-right and bottom-left corners
// cut. For length 100 and height 20 the cut is 4, and the points are (0, 6), (96, 6), (100, 10),
// (100, 14), (4, 14) and (0, 10).
juce::Path ZelmarStandaloneLookAndFeel::levelBarShape (float length, float height)
{
    const auto top = 0.3f * height, middle = 0.5f * height, bottom = 0.7f * height;
    // A bar shorter than the chamfer would cross itself: cut the chamfer to the length.
    const auto k = juce::jlimit (0.0f, juce::jmax (0.0f, length), 0.2f * height);
    juce::Path p;
    p.startNewSubPath (0.0f, top);
    p.lineTo (length - k, top);
    p.lineTo (length, middle);
    p.lineTo (length, bottom);
    p.lineTo (k, bottom);
    p.lineTo (0.0f, middle);
    p.closeSubPath();
    return p;
}

void ZelmarStandaloneLookAndFeel::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    // The level is a linear gain, so 0 dB is 1.0: 0.5 is about -6 dB and no overload, 1.0 is.
    // Testing for a positive level first keeps zero and negative values out of the logarithm.
    const bool overload = level > 0.0f && juce::jmax (-100.0f, 20.0f * std::log10 (level)) >= 0.0f;
    const auto W = (float) width, H = (float) height;

    g.setColour (colours->meterBackground);
    g.fillPath (levelBarShape (W, H));

    // Limits the bar to the meter, so a level above 1 fills it and a negative one leaves it empty.
    const auto L = juce::jmax (0.0f, juce::jmin (W, level * W));
    // The bar fades in over the first third of the width: at level 0.2 and width 100 the length is
    // 20 and the alpha 0.6. A zero width skips the division.
    const auto alpha = W > 0.0f ? juce::jmin (1.0f, 3.0f * L / W) : 0.0f;
    g.setColour (overload ? juce::Colours::firebrick : colours->meterLevel.withAlpha (alpha));
    g.fillPath (levelBarShape (L, H));
}
