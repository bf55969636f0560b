/*
 * Fills, lays out and paints the About popup. placeComponents turns the current float bounds into
 * child positions and also stores logoCentreY and logoHeight, which paintOverChildren reads, so
 * layout has to run before painting. The show flags choose between layouts, and a changed flag
 * moves the children only when placeComponents runs again. One address check serves both the
 * link's caption and the browser launch.
 */
#include "widgets/ZelmarAboutWindow.h"

#include "widgets/RawData.h"

#ifndef VORKA6_WEBSITE
 #define VORKA6_WEBSITE "https://www.example.com"
#endif

namespace
{
const char* const trademarkText = "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries";

// ASCII only: an accented letter or an underscore makes the host name fail.
bool isHostCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isValidHostName (const juce::String& host)
{
    // Refuses empty name parts, as in "a..b". A single trailing dot is refused too.
    if (host.isEmpty() || host.startsWithChar ('.') || host.endsWithChar ('.') || host.contains (".."))
        return false;

    for (auto c : host)
        if (! isHostCharacter (c))
            return false;

    return true;
}

bool isValidPort (const juce::String& port)
{
    // The five-digit cap keeps the value at 99999 or less, so getIntValue cannot overflow before
    // the range test. "00080" passes as 80; "0" fails.
    if (port.isEmpty() || port.length() > 5 || ! port.containsOnly ("0123456789"))
        return false;

    const auto value = port.getIntValue();
    return value >= 1 && value <= 65535;
}
} // namespace

// websiteAddress and hostNameForm are static, so calling them in the initialiser list touches no
// unbuilt member. The second button, the trademark label and the extra text label are built here
// but not added as children.
ZelmarAboutWindow::ZelmarAboutWindow()
    : websiteButton ("zelmar dsp website", hostNameForm (websiteAddress())),
      secondWebsiteButton ("zelmar dsp website"),
      productNameLabel (JucePlugin_Name),
      versionLabel (JucePlugin_VersionString),
      makerLabel (juce::String()),
      vstTrademarkLabel (trademarkText),
      additionalTextLabel (juce::String())
{
    setDarkMode (true);

    addAndMakeVisible (productNameLabel);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (makerLabel);
    addAndMakeVisible (websiteButton);

    websiteButton.onClick = [this] { openZelmarWebsite(); };

    halfOctagonImage = getImageAsset ("half_octagon");
    logoImage = getImageAsset ("zelmar_logo_white");

    versionLabel.setText (juce::String ("v ") + JucePlugin_VersionString, juce::dontSendNotification);
    makerLabel.setText (JucePlugin_Manufacturer, juce::dontSendNotification);
}

ZelmarAboutWindow::~ZelmarAboutWindow() = default;

juce::String ZelmarAboutWindow::websiteAddress()
{
    return VORKA6_WEBSITE;
}

bool ZelmarAboutWindow::isOpenableWebAddress (const juce::String& address)
{
    // Scans the whole address, path and query included, while the host test below sees only the
    // host part.
    for (auto c : address)
        if (c <= ' ' || c == 0x7f || juce::String ("\"<>\\^`{|}").containsChar (c))
            return false;

    juce::String rest;

    if (address.startsWithIgnoreCase ("https://"))
        rest = address.substring (8);
    else if (address.startsWithIgnoreCase ("http://"))
        rest = address.substring (7);
    else
        return false;

    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    if (authority.containsChar ('@'))
        return false;

    // Splits at the first colon. A second colon lands in the port text and fails its digit test,
    // so bracketed IPv6 addresses are refused, as is a colon with no port after it.
    const auto colon = authority.indexOfChar (':');

    if (colon >= 0)
        return isValidHostName (authority.substring (0, colon)) && isValidPort (authority.substring (colon + 1));

    return isValidHostName (authority);
}

juce::String ZelmarAboutWindow::hostNameForm (const juce::String& address)
{
    if (! isOpenableWebAddress (address))
        return address;

    return juce::URL (address).getDomain();
}

void ZelmarAboutWindow::openZelmarWebsite()
{
    const auto address = websiteAddress();

    // With a malformed address a click does nothing, although the button still shows that address
    // as its caption.
    if (isOpenableWebAddress (address))
        juce::URL (address).launchInDefaultBrowser();
}

// The flag picks only the logo; the label colours come from whatever the shared palette holds now.
// Switch ZelmarColors first, then call this, or the labels keep the old theme's colours.
void ZelmarAboutWindow::setDarkMode (bool dark)
{
    productNameLabel.setColour (juce::Label::textColourId, colours->secondaryText);
    makerLabel.setColour (juce::Label::textColourId, colours->secondaryText);
    versionLabel.setColour (juce::Label::textColourId, colours->tertiaryText);
    vstTrademarkLabel.setColour (juce::Label::textColourId, colours->idleText);
    additionalTextLabel.setColour (juce::Label::textColourId, colours->idleText);

    logoImage = getImageAsset (dark ? "zelmar_logo_white" : "zelmar_logo_black");
    repaint();
}

void ZelmarAboutWindow::placeComponents()
{
    const auto X = fracX, Y = fracY, W = floatWidth, H = floatHeight, CX = centreX;

    // b is the scale unit for sizes and gaps, taken from the parent so that text follows the
    // editor's size. A 1000 x 600 parent gives 0.65 * 600 = 390, a 600 x 1000 one gives 0.9 * 600
    // = 540. Without a parent it is the window's own height.
    auto b = H;

    if (auto* parent = getParentComponent())
    {
        const auto parentWidth = (float) parent->getWidth();
        const auto parentHeight = (float) parent->getHeight();
        b = parentHeight > parentWidth ? 0.9f * parentWidth : 0.65f * parentHeight;
    }

    // Centres are measured up from the bottom edge. With b = 400 and no options the logo is 20
    // high and centred 22 above the edge, the link 50 and the maker 88; a second logo raises the
    // last two to 58 and 115.2.
    logoHeight = 0.05f * b;
    logoCentreY = Y + H - 0.055f * b;

    auto linkCentreY = Y + H - (showSecondLogo ? 0.145f : 0.125f) * b;
    auto makerCentreY = Y + H - (showSecondLogo ? 0.288f : 0.22f) * b;

    if (showVSTTrademark)
    {
        // The three rows move up together, by 26 at b = 400, to make room for the trademark line
        // at the bottom.
        logoCentreY -= 0.065f * b;
        linkCentreY -= 0.065f * b;
        makerCentreY -= 0.065f * b;
    }

    // The name is centred at a quarter of the height. setBoundsFloat has to come before setFont,
    // which reads the floatHeight it stores.
    productNameLabel.setBoundsFloat (X, Y + 0.25f * H - 0.04f * b, W, 0.08f * b);
    productNameLabel.setFont (fonts->latoBold.withHeight (productNameLabel.floatHeight));

    versionLabel.setBoundsFloat (X, Y + 0.25f * H + 0.06f * b, W, 0.038f * b);
    versionLabel.setFont (fonts->latoRegular.withHeight (versionLabel.floatHeight));

    if (showSecondLogo)
    {
        // This box is 2.4 times the font height, leaving room for more than one line, so the font
        // size cannot be taken from floatHeight here.
        makerLabel.setBoundsFloat (X, makerCentreY - 0.048f * b, W, 0.096f * b);
        makerLabel.setFont (fonts->latoRegular.withHeight (0.04f * b));

        // The columns are centred at 0.33 and 0.67 of the width. paintOverChildren uses the same
        // fractions for the logos, so change both together.
        websiteButton.setBoundsFloat (X + 0.33f * W - 0.14f * b, linkCentreY - 0.02f * b, 0.28f * b, 0.04f * b);
        secondWebsiteButton.setBoundsFloat (X + 0.67f * W - 0.14f * b, linkCentreY - 0.02f * b, 0.28f * b, 0.04f * b);
    }
    else
    {
        makerLabel.setBoundsFloat (X, makerCentreY - 0.02f * b, W, 0.04f * b);
        makerLabel.setFont (fonts->latoRegular.withHeight (makerLabel.floatHeight));

        websiteButton.setBoundsFloat (CX - 0.14f * b, linkCentreY - 0.02f * b, 0.28f * b, 0.04f * b);
    }

    if (showVSTTrademark)
    {
        vstTrademarkLabel.setBoundsFloat (X, Y + 0.97f * H - 0.022f * b, W, 0.022f * b);
        vstTrademarkLabel.setFont (fonts->latoLight.withHeight (vstTrademarkLabel.floatHeight));
    }

    if (showAdditionalText)
    {
        additionalTextLabel.setBoundsFloat (X, Y + 0.25f * H + 0.148f * b, W, 0.084f * b);
        additionalTextLabel.setFont (fonts->zelmarLight.withHeight (0.035f * b));
    }
}

void ZelmarAboutWindow::paintAdditional (juce::Graphics& g)
{
    // The picture is wider than the window and starts 0.55 of its height above the top edge. At
    // width 400 it is 520 wide, about 254 high, and starts about 140 above.
    const auto width = 1.3f * floatWidth;
    const auto height = 0.48857144f * width;
    const juce::Rectangle<float> area { centreX - 0.5f * width, fracY - 0.55f * height, width, height };

    g.drawImage (halfOctagonImage, area, juce::RectanglePlacement (juce::RectanglePlacement::centred));
}

void ZelmarAboutWindow::paintOverChildren (juce::Graphics& g)
{
    const auto X = fracX, W = floatWidth;
    const juce::RectanglePlacement placement (juce::RectanglePlacement::centred);

    if (! showSecondLogo)
    {
        // The rectangle is a limit, not the drawn size: centred placement scales the logo to fit
        // while keeping its proportions.
        g.drawImage (logoImage, { centreX - 0.4f * W, logoCentreY - 0.5f * logoHeight, 0.8f * W, logoHeight }, placement);
        return;
    }

    // Starting 0.75 of the height above logoCentreY puts the logo's middle a quarter of its height
    // above that line, 5 pixels for a height of 20.
    g.drawImage (logoImage, { X + 0.33f * W - 0.4f * W, logoCentreY - 0.75f * logoHeight, 0.8f * W, logoHeight }, placement);

    // The offset factor moves the second logo down by that share of its own height. With a height
    // factor of 1, offset 0 lines it up with the first logo and offset 1 puts it one full height
    // lower.
    const auto secondHeight = logoHeight * secondLogoHeightFactor;
    g.drawImage (secondLogoImage,
                 { X + 0.67f * W - 0.4f * W, logoCentreY - (0.75f - secondLogoOffsetFactor) * secondHeight, 0.8f * W, secondHeight },
                 placement);
}
