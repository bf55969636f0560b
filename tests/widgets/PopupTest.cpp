/*
 * Checks the About popup, the plain popup with its close cross and the dark veil, without opening
 * a window. Layout tests size a parent, attach the widget, set its float bounds and compare the
 * resulting positions with worked numbers. Paint tests draw into an in-memory image through a
 * recording renderer and inspect the fills and images it noted. Click tests call the mouse
 * handlers directly. The colour palette is shared between widgets, so the tests that switch it to
 * light put it back to dark at the end.
 */
#include "tests/widgets/WidgetTestHelpers.h"
#include "widgets/RawData.h"
#include "widgets/ZelmarAboutWindow.h"
#include "widgets/ZelmarBackgroundVeil.h"
#include "widgets/ZelmarPopupWindow.h"

#include <gtest/gtest.h>

namespace
{
// Float top of a child relative to the popup's float top.
float topInPopup (const ZelmarAboutWindow& about, const FloatPrecision& child)
{
    // The fractions live in FloatPrecision and the whole-pixel position in the component, hence
    // the cast across; a reference cast throws std::bad_cast if the object is not a component. The
    // child's position counts from the popup's whole-pixel corner, so the popup's own fraction has
    // to come off. A child at 87 with fraction 0.5 in a popup with fraction 0.25 gives 87.25.
    const auto& component = dynamic_cast<const juce::Component&> (child);
    return (float) component.getY() + child.fracY - about.fracY;
}

float leftInPopup (const ZelmarAboutWindow& about, const FloatPrecision& child)
{
    // The same sum along x: a child at 179 with fraction 0.5 in a popup with fraction 0.6 lies
    // 178.9 from the popup's float left edge.
    const auto& component = dynamic_cast<const juce::Component&> (child);
    return (float) component.getX() + child.fracX - about.fracX;
}

// The editor's placement of the About popup: centred, 0.45 H base, 1.6 wide, one
// extra line of 0.075 H per optional line.
void placeLikeTheEditor (juce::Component& editor, ZelmarAboutWindow& about, int optionalLines)
{
    const auto W = (float) editor.getWidth(), H = (float) editor.getHeight();
    const auto base = 0.45f * H;
    const auto width = base * 1.6f;
    // At 1000x665 the base is 299.25 and one optional line adds 49.875, giving 349.125. The width
    // stays 478.8 because it comes from the base and not from the grown height.
    const auto height = base + (float) optionalLines * 0.075f * H;
    // Centring uses the final height, so an extra line grows the popup equally up and down: its
    // top is 182.875 without one and 157.9375 with one. Setting the bounds also runs the popup's
    // layout, so flags that affect the layout must be set before this call.
    about.setBoundsFloat (W * 0.5f - width * 0.5f, H * 0.5f - height * 0.5f, width, height);
}

struct Expected
{
    const char* what;
    float actual;
    float expected;
};

void expectAll (std::initializer_list<Expected> values)
{
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so a single run reports all
    // wrong rows by their label. The tolerance of 0.01 absorbs the rounding of the expected
    // numbers, such as 87.28 for 87.28125.
    for (const auto& v : values)
        EXPECT_NEAR (v.actual, v.expected, 0.01f) << v.what;
}
} // namespace

// Two references are at work here. Text and logo sizes follow b = 0.65 x 665 = 432.25, so the name
// is 0.08 b = 34.58 high and the logo 0.05 b = 21.61. The centre of the name follows the popup
// instead, at a quarter of 349.125, which is 87.28.
TEST (ZelmarAboutWindow, WorkedExampleWithTheTrademarkLineAt1000x665)
{
    FloatPrecisionComponent editor;
    editor.setSize (1000, 665);
    ZelmarAboutWindow about;
    editor.addAndMakeVisible (about);
    // The flag makes the layout account for the line, while adding the label makes it a child that
    // can be drawn. Setting the flag does not add the label, so a caller has to do both.
    about.showVSTTrademark = true;
    about.addAndMakeVisible (about.vstTrademarkLabel);
    placeLikeTheEditor (editor, about, 1);

    const auto& name = about.productNameLabel;
    // The trademark line is pinned by its bottom edge: 0.97 x 349.125 = 338.65, less its height of
    // 9.51, gives the top of 329.14. The link is centred, so its left edge is half the popup width
    // less half its own width, 239.4 - 60.515 = 178.885.
    expectAll ({
        { "popup width", about.floatWidth, 478.8f },
        { "popup height", about.floatHeight, 349.125f },
        { "name height", name.floatHeight, 34.58f },
        { "name centre", topInPopup (about, name) + 0.5f * name.floatHeight, 87.28f },
        { "name font", name.getFont().getHeight(), 34.58f },
        { "version height", about.versionLabel.floatHeight, 16.43f },
        { "version top", topInPopup (about, about.versionLabel), 113.22f },
        { "maker top", topInPopup (about, about.makerLabel), 217.29f },
        { "maker height", about.makerLabel.floatHeight, 17.29f },
        { "link top", topInPopup (about, about.websiteButton), 258.35f },
        { "link width", about.websiteButton.floatWidth, 121.03f },
        { "link left", leftInPopup (about, about.websiteButton), 239.4f - 60.515f },
        { "logo centre", about.logoCentreY - about.fracY, 297.26f },
        { "logo height", about.logoHeight, 21.61f },
        { "trademark top", topInPopup (about, about.vstTrademarkLabel), 329.14f },
        { "trademark height", about.vstTrademarkLabel.floatHeight, 9.51f },
        { "trademark bottom", topInPopup (about, about.vstTrademarkLabel) + about.vstTrademarkLabel.floatHeight, 0.97f * 349.125f },
        { "corner radius", about.cornerRadius, 0.025f * 349.125f },
    });

    // Comparing typeface pointers checks which face was picked and ignores the font height, which
    // the layout scales.
    EXPECT_EQ (name.getFont().getTypefacePtr(), about.fonts->latoBold.getTypefacePtr());
    EXPECT_EQ (about.versionLabel.getFont().getTypefacePtr(), about.fonts->latoRegular.getTypefacePtr());
    EXPECT_EQ (about.vstTrademarkLabel.getFont().getTypefacePtr(), about.fonts->latoLight.getTypefacePtr());
}

TEST (ZelmarAboutWindow, WorkedExampleWithoutTheTrademarkLineAt1000x665)
{
    FloatPrecisionComponent editor;
    editor.setSize (1000, 665);
    ZelmarAboutWindow about;
    editor.addAndMakeVisible (about);
    // With no optional line the popup is shorter, but b depends on the editor and stays the same.
    // The logo therefore keeps its height of 21.61, while the centre of the name moves to 0.25 x
    // 299.25 = 74.81.
    placeLikeTheEditor (editor, about, 0);

    // b = 0.65 x 665 = 432.25; H = 299.25
    expectAll ({
        { "popup height", about.floatHeight, 299.25f },
        { "name centre", topInPopup (about, about.productNameLabel) + 0.5f * about.productNameLabel.floatHeight, 74.81f },
        { "version top", topInPopup (about, about.versionLabel), 100.75f },
        { "maker top", topInPopup (about, about.makerLabel), 195.51f },
        { "link top", topInPopup (about, about.websiteButton), 236.57f },
        { "logo centre", about.logoCentreY - about.fracY, 275.48f },
        { "logo height", about.logoHeight, 21.61f },
    });

    // The trademark line moves logo, link and maker line up by 0.065 b.
    about.showVSTTrademark = true;
    // Changing the flag is a plain assignment that triggers no layout, so it is run by hand. The
    // popup keeps its height of 299.25, which isolates the shift: 0.065 x 432.25 = 28.096 takes
    // the maker line from 195.51 to about 167.41.
    about.resized();
    expectAll ({
        { "maker moved", topInPopup (about, about.makerLabel), 195.51f - 28.096f },
        { "link moved", topInPopup (about, about.websiteButton), 236.57f - 28.096f },
        { "logo moved", about.logoCentreY - about.fracY, 275.48f - 28.096f },
    });
}

TEST (ZelmarAboutWindow, ExtraTextLineAndPortraitReference)
{
    FloatPrecisionComponent editor;
    editor.setSize (600, 1000); // portrait: b = 0.9 x width = 540
    ZelmarAboutWindow about;
    editor.addAndMakeVisible (about);
    about.showAdditionalText = true;
    about.additionalTextLabel.setText ("extra", juce::dontSendNotification);
    about.addAndMakeVisible (about.additionalTextLabel);
    about.setBoundsFloat (30.0f, 200.0f, 540.0f, 500.0f);

    // The extra line starts from a quarter of the popup height, 0.25 x 500 = 125, and adds 0.148 x
    // 540 = 79.92, so its top is at 204.92. Its height and font scale with b alone.
    expectAll ({
        { "logo height", about.logoHeight, 27.0f },
        { "extra top", topInPopup (about, about.additionalTextLabel), 125.0f + 0.148f * 540.0f },
        { "extra height", about.additionalTextLabel.floatHeight, 0.084f * 540.0f },
        { "extra font", about.additionalTextLabel.getFont().getHeight(), 0.035f * 540.0f },
    });

    // Without a parent the reference is the popup's own height.
    ZelmarAboutWindow alone;
    // 0.05 x 300 = 15, the same share that gives 27 for b = 540 above.
    alone.setBoundsFloat (0.0f, 0.0f, 400.0f, 300.0f);
    EXPECT_NEAR (alone.logoHeight, 15.0f, 1.0e-4f);
}

TEST (ZelmarAboutWindow, TextsChildrenAndLink)
{
    ZelmarAboutWindow about;
    EXPECT_EQ (about.productNameLabel.getText(), "Vorka6");
    EXPECT_EQ (about.versionLabel.getText(), "v 1.0.0");
    EXPECT_EQ (about.makerLabel.getText(), "Zelmar DSP");
    EXPECT_EQ (about.vstTrademarkLabel.getText(),
               "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries");
    EXPECT_TRUE (about.additionalTextLabel.getText().isEmpty());
    EXPECT_EQ (about.websiteButton.getName(), "zelmar dsp website");
    // The visible link text has to be the host form of the address the popup opens, so a changed
    // address must change both.
    EXPECT_EQ (about.websiteButton.linkText, ZelmarAboutWindow::hostNameForm (ZelmarAboutWindow::websiteAddress()));
    EXPECT_TRUE (ZelmarAboutWindow::isOpenableWebAddress (ZelmarAboutWindow::websiteAddress()));
    EXPECT_FALSE (about.websiteButton.linkText.contains ("://"));
    EXPECT_TRUE (about.secondWebsiteButton.linkText.isEmpty());

    // JUCE numbers children from back to front, so this array fixes the stacking order as well as
    // the set of children.
    const juce::Component* expectedChildren[] = { &about.quitButton, &about.productNameLabel, &about.versionLabel,
                                                  &about.makerLabel, &about.websiteButton };
    // ASSERT stops the test on a wrong count, because getChildComponent returns null for an index
    // out of range and the loop dereferences the result.
    ASSERT_EQ (about.getNumChildComponents(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (about.getChildComponent (i), expectedChildren[i]);
        EXPECT_TRUE (about.getChildComponent (i)->isVisible());
    }
    // The optional parts are members from the start but have no parent until a caller adds them.
    EXPECT_EQ (about.secondWebsiteButton.getParentComponent(), nullptr);
    EXPECT_EQ (about.vstTrademarkLabel.getParentComponent(), nullptr);
    EXPECT_FALSE (about.showVSTTrademark || about.showAdditionalText || about.showSecondLogo);
}

TEST (ZelmarAboutWindow, OnlyWellFormedWebAddressesAreOpened)
{
    struct Case
    {
        const char* address;
        bool openable;
        const char* shown;
    };

    const Case cases[] = {
        { "https://www.example.com", true, "www.example.com" },
        { "http://example.com/", true, "example.com" },
        { "HTTPS://Example.COM/path?q=1#top", true, "Example.COM" },
        { "https://www.example.com:8443/about", true, "www.example.com" },
        { "", false, "" },
        { "www.example.com", false, "www.example.com" },
        { "ftp://example.com", false, "ftp://example.com" },
        { "javascript:alert(1)", false, "javascript:alert(1)" },
        { "file:///etc/passwd", false, "file:///etc/passwd" },
        { "https://", false, "https://" },
        { "https:///path", false, "https:///path" },
        { "https://exa mple.com", false, "https://exa mple.com" },
        { " https://example.com", false, " https://example.com" },
        { "https://user@example.com", false, "https://user@example.com" },
        { "https://example..com", false, "https://example..com" },
        { "https://example.com:0", false, "https://example.com:0" },
        { "https://example.com:99999", false, "https://example.com:99999" },
        { "https://example.com:", false, "https://example.com:" },
        { "https://exa\"mple.com", false, "https://exa\"mple.com" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (ZelmarAboutWindow::isOpenableWebAddress (c.address), c.openable) << c.address;
        EXPECT_EQ (ZelmarAboutWindow::hostNameForm (c.address), juce::String (c.shown)) << c.address;
    }
}

TEST (ZelmarAboutWindow, DarkModeCopiesLabelColoursAndPicksTheLogo)
{
    ZelmarAboutWindow about;
    auto& palette = *about.colours;

    // The palette is switched before the popup, because the popup's setDarkMode copies label
    // colours out of the palette. Later palette changes need another call to reach the labels.
    palette.setDarkMode (false);
    about.setDarkMode (false);
    EXPECT_EQ (about.productNameLabel.findColour (juce::Label::textColourId), palette.secondaryTextLight);
    EXPECT_EQ (about.makerLabel.findColour (juce::Label::textColourId), palette.secondaryTextLight);
    EXPECT_EQ (about.versionLabel.findColour (juce::Label::textColourId), palette.tertiaryTextLight);
    EXPECT_EQ (about.vstTrademarkLabel.findColour (juce::Label::textColourId), palette.idleTextLight);
    EXPECT_EQ (about.additionalTextLabel.findColour (juce::Label::textColourId), palette.idleTextLight);
    // Image equality in JUCE means sharing the same pixel data, not having equal pixels, so the
    // popup and this lookup must get the same underlying image.
    EXPECT_TRUE (about.logoImage == getImageAsset ("zelmar_logo_black"));

    // The palette alone does not reach the copied colours or the logo.
    palette.setDarkMode (true);
    EXPECT_EQ (about.productNameLabel.findColour (juce::Label::textColourId), palette.secondaryTextLight);
    EXPECT_TRUE (about.logoImage == getImageAsset ("zelmar_logo_black"));

    about.setDarkMode (true);
    EXPECT_EQ (about.productNameLabel.findColour (juce::Label::textColourId), palette.secondaryTextDark);
    EXPECT_TRUE (about.logoImage == getImageAsset ("zelmar_logo_white"));
}

TEST (ZelmarAboutWindow, MissingImagesDrawNothingAndDoNotCrash)
{
    FloatPrecisionComponent editor;
    editor.setSize (1000, 665);
    ZelmarAboutWindow about;
    editor.addAndMakeVisible (about);
    placeLikeTheEditor (editor, about, 0);

    // Paints the popup together with its children into a fresh image and returns how many image
    // draws the renderer noted. The popup needs its bounds first, since the target takes its size
    // from them.
    const auto paintCountingImages = [&about]
    {
        juce::Image target (juce::Image::ARGB, about.getWidth(), about.getHeight(), true);
        widgettest::Recording r;
        widgettest::RecordingRenderer renderer (target, r);
        juce::Graphics g (renderer);
        about.paintEntireComponent (g, true);
        return r.imagesDrawn;
    };

    const auto withImages = paintCountingImages();
    // The expected count is built from the images that are valid, so at most one draw for the
    // picture and one for the logo.
    EXPECT_EQ (withImages, (about.halfOctagonImage.isValid() ? 1 : 0) + (about.logoImage.isValid() ? 1 : 0));

    // Assigning a default juce::Image makes it invalid, the same state as an asset that could not
    // be loaded.
    about.halfOctagonImage = {};
    about.logoImage = {};
    about.showSecondLogo = true; // also the layout that draws the (empty) second logo
    about.resized();
    EXPECT_EQ (paintCountingImages(), 0);
}

//==============================================================================
namespace
{
struct QuitSideCase
{
    const char* name;
    int parentWidth, parentHeight; // 0: no parent
    float popupHeight;
    float side;
};

// The sides are 0.05 x 600 = 30, 0.04 x 665 = 26.6, 0.04 x 800 = 32 and 0.06 x 300 = 18. Popup and
// parent heights differ in the attached rows, so taking the wrong reference shows: the first row
// would give 0.06 x 400 = 24.
const QuitSideCase quitSides[] = {
    { "portrait uses 0.05 of the width", 600, 1000, 400.0f, 30.0f },
    { "landscape uses 0.04 of the height", 1000, 665, 300.0f, 26.6f },
    { "square counts as landscape", 800, 800, 300.0f, 32.0f },
    { "no parent uses 0.06 of its own height", 0, 0, 300.0f, 18.0f },
};
} // namespace

TEST (ZelmarPopupWindow, QuitButtonSideAndCorner)
{
    for (const auto& c : quitSides)
    {
        FloatPrecisionComponent parent;
        parent.setSize (c.parentWidth, c.parentHeight);
        ZelmarPopupWindow popup;
        if (c.parentWidth > 0)
            parent.addAndMakeVisible (popup);

        popup.setBoundsFloat (20.3f, 40.6f, 350.0f, c.popupHeight);
        const auto& quit = popup.quitButton;
        EXPECT_NEAR (quit.floatWidth, c.side, 1.0e-4f) << c.name;
        EXPECT_NEAR (quit.floatHeight, c.side, 1.0e-4f) << c.name;
        // The button sits 0.3 of its side in from the popup's float corner on both axes, which is
        // 9 for a side of 30. The popup's fraction is added because child positions count from its
        // whole-pixel corner.
        EXPECT_NEAR ((float) quit.getX() + quit.fracX, popup.fracX + 0.3f * c.side, 1.0e-4f) << c.name;
        EXPECT_NEAR ((float) quit.getY() + quit.fracY, popup.fracY + 0.3f * c.side, 1.0e-4f) << c.name;
        // The radius follows the shorter edge: 0.025 x 350 = 8.75 for the popup 400 high, and
        // 0.025 x 300 = 7.5 for the others.
        EXPECT_NEAR (popup.cornerRadius, 0.025f * std::min (350.0f, c.popupHeight), 1.0e-4f) << c.name;
    }
}

TEST (ZelmarPopupWindow, TheCrossHidesThePopupAndCallsOnWindowCloseOnce)
{
    FloatPrecisionComponent editor;
    editor.setSize (1000, 665);
    ZelmarBackgroundVeil veil;
    ZelmarPopupWindow popup;
    // addChildComponent leaves a component hidden, so the test controls when the veil and the
    // popup appear.
    editor.addChildComponent (veil);
    editor.addChildComponent (popup);
    veil.setBoundsFloat (0.0f, 0.0f, 1000.0f, 665.0f);
    popup.setBoundsFloat (260.6f, 182.875f, 478.8f, 299.25f);

    int closes = 0;
    // The callback hides the veil but not the popup, so the check below that the popup is gone
    // proves that the popup hides itself.
    popup.onWindowClose = [&] { ++closes; veil.setVisible (false); };
    veil.setVisible (true);
    popup.setVisible (true);

    auto& quit = popup.quitButton;
    EXPECT_EQ (quit.getName(), "quit");
    // A JUCE button clicks on release unless set otherwise, so both halves of the click are sent.
    quit.mouseDown (widgettest::mouseEvent (quit, widgettest::leftButton()));
    quit.mouseUp (widgettest::mouseEvent (quit, widgettest::leftButton()));

    // isVisible reads the component's own flag and ignores its parents, which is why this works
    // without showing the editor.
    EXPECT_FALSE (popup.isVisible());
    EXPECT_FALSE (veil.isVisible());
    EXPECT_EQ (closes, 1);

    // A right click on the cross closes nothing.
    popup.setVisible (true);
    quit.mouseDown (widgettest::mouseEvent (quit, widgettest::rightButton()));
    quit.mouseUp (widgettest::mouseEvent (quit, widgettest::rightButton()));
    EXPECT_TRUE (popup.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST (ZelmarPopupWindow, PaintsItsRoundedPanelOnTheExactFloatBounds)
{
    ZelmarPopupWindow popup;
    popup.setBoundsFloat (10.5f, 20.25f, 300.0f, 200.0f);

    // Calls paint alone, without the children, so the close cross adds no fills and the panel is
    // the single one expected.
    const auto record = [&popup]
    {
        juce::Image target (juce::Image::ARGB, popup.getWidth(), popup.getHeight(), true);
        widgettest::Recording r;
        widgettest::RecordingRenderer renderer (target, r);
        juce::Graphics g (renderer);
        popup.paint (g);
        return r;
    };

    for (auto dark : { true, false })
    {
        popup.colours->setDarkMode (dark);
        const auto r = record();
        ASSERT_EQ (r.fills.size(), 1u);
        EXPECT_EQ (r.fills[0].colour, popup.colours->popupBackground);
        // Painting uses local coordinates, where just the fraction of the position remains: 10.5
        // becomes 0.5 and 20.25 becomes 0.25. The size keeps its full float value.
        EXPECT_NEAR (r.fills[0].bounds.getX(), 0.5f, 1.0e-4f);
        EXPECT_NEAR (r.fills[0].bounds.getY(), 0.25f, 1.0e-4f);
        EXPECT_NEAR (r.fills[0].bounds.getWidth(), 300.0f, 1.0e-3f);
        EXPECT_NEAR (r.fills[0].bounds.getHeight(), 200.0f, 1.0e-3f);
    }

    // The custom colour must win over the palette once the switch is on, here while the palette is
    // still light from the last pass of the loop.
    popup.useCustomBackground = true;
    popup.customBackground = juce::Colours::teal;
    EXPECT_EQ (record().fills[0].colour, juce::Colours::teal);
    popup.colours->setDarkMode (true);
}

TEST (QuitButton, HoverAndPressFillARoundedSquareIdleDrawsTheCrossAlone)
{
    QuitButton quit;
    quit.setBoundsFloat (5.3f, 5.3f, 26.6f, 26.6f);
    auto& palette = *quit.colours;

    struct Case
    {
        const char* name;
        bool highlighted, down;
        // Pointers to members let the table name palette entries without reading them; the colour
        // is looked up when the row is checked.
        juce::Colour ZelmarColors::* fill; // nullptr: no fill
        juce::Colour ZelmarColors::* cross;
    };

    const Case cases[] = {
        { "idle", false, false, nullptr, &ZelmarColors::idleText },
        { "hover", true, false, &ZelmarColors::buttonFillHover, &ZelmarColors::mainText },
        { "down", true, true, &ZelmarColors::buttonFillDown, &ZelmarColors::mainText },
    };

    for (const auto& c : cases)
    {
        const auto r = widgettest::recordButton (quit, c.highlighted, c.down);
        // When there is a square it is drawn first, so the strokes of the cross start at index 1;
        // at idle they start at 0. The size check that follows guards the indexing.
        const auto crossStart = c.fill != nullptr ? 1u : 0u;
        ASSERT_EQ (r.fills.size(), crossStart + 2u) << c.name; // the two strokes of the cross

        if (c.fill != nullptr)
        {
            EXPECT_EQ (r.fills[0].colour, (palette.*c.fill).withAlpha (0.8f)) << c.name;
            EXPECT_NEAR (r.fills[0].bounds.getWidth(), 26.6f, 1.0e-3f) << c.name;
        }

        for (auto i = crossStart; i < r.fills.size(); ++i)
        {
            EXPECT_EQ (r.fills[i].colour, palette.*c.cross) << c.name;
            EXPECT_NEAR (r.fills[i].bounds.getCentreX(), quit.centreX, 0.01f) << c.name;
            // The strokes span 0.38 x 26.6 = 10.1, and about one more pixel comes from their
            // thickness. The wide tolerance of 0.5 leaves room for how the stroke ends are shaped.
            EXPECT_NEAR (r.fills[i].bounds.getWidth(), 0.38f * 26.6f + 1.0f, 0.5f) << c.name;
        }
    }
}

//==============================================================================
TEST (ZelmarBackgroundVeil, AClickReachesItsCallbackAndNothingUnderIt)
{
    FloatPrecisionComponent editor;
    editor.setSize (400, 300);
    // getComponentAt returns null for a component that is not visible, so the editor has to be
    // shown before anything in it can be found.
    editor.setVisible (true);
    juce::TextButton under ("under");
    ZelmarBackgroundVeil veil;
    editor.addAndMakeVisible (under);
    // Added after the button, so it lies in front and is found first where the two overlap.
    editor.addAndMakeVisible (veil);
    under.setBounds (0, 0, 400, 300);
    veil.setBoundsFloat (0.0f, 0.0f, 400.0f, 300.0f);

    int veilClicks = 0, underClicks = 0;
    veil.callbackOnMouseDown = [&veilClicks] { ++veilClicks; };
    under.onClick = [&underClicks] { ++underClicks; };

    EXPECT_EQ (editor.getComponentAt (200, 150), &veil);

    // JUCE routes a press to the component under the pointer.
    const auto click = [&editor] (int x, int y)
    {
        auto* target = editor.getComponentAt (x, y);
        if (target == nullptr)
            return;
        target->mouseDown (widgettest::mouseEvent (*target, widgettest::leftButton()));
        target->mouseUp (widgettest::mouseEvent (*target, widgettest::leftButton()));
    };

    click (200, 150);
    click (5, 5);
    EXPECT_EQ (veilClicks, 2);
    EXPECT_EQ (underClicks, 0);

    // With the veil hidden, the same click reaches the button.
    veil.setVisible (false);
    EXPECT_EQ (editor.getComponentAt (200, 150), &under);
    click (200, 150);
    EXPECT_EQ (veilClicks, 2);
    EXPECT_EQ (underClicks, 1);
}

TEST (ZelmarBackgroundVeil, PaintsSeventyPercentBlackOverItsFloatBounds)
{
    ZelmarBackgroundVeil veil;
    EXPECT_FALSE (veil.roundedCorners);
    EXPECT_EQ (veil.cornerFactor, 0.0f);
    EXPECT_FLOAT_EQ (veil.alpha, 0.7f);
    veil.setBoundsFloat (0.0f, 0.0f, 1000.0f, 665.0f);

    juce::Image target (juce::Image::ARGB, 1000, 665, true);
    {
        // This block ends the Graphics object and its renderer before the pixel is read from the
        // target.
        widgettest::Recording r;
        widgettest::RecordingRenderer renderer (target, r);
        juce::Graphics g (renderer);
        veil.paint (g);
        ASSERT_EQ (r.fills.size(), 1u);
        EXPECT_EQ (r.fills[0].colour, juce::Colours::black.withAlpha (0.7f));
        EXPECT_EQ (r.fills[0].bounds, juce::Rectangle<float> (0.0f, 0.0f, 1000.0f, 665.0f));
    }
    // The target starts fully transparent, so the pixel's alpha is the veil's own. Alpha is stored
    // in eight bits, so 0.7 comes back as roughly 178 or 179 out of 255, hence the tolerance.
    EXPECT_NEAR (target.getPixelAt (500, 300).getFloatAlpha(), 0.7f, 0.01f);
}
