#pragma once

#include "widgets/ZelmarHyperLinkButton.h"
#include "widgets/ZelmarLabel.h"
#include "widgets/ZelmarPopupWindow.h"

// The About popup: product name, version, maker, a link to the maker's web page
// and the maker's logo, over the half-octagon picture. The owner switches on the
// optional lines (VST trademark, extra text) and adds their labels as children.
class ZelmarAboutWindow : public ZelmarPopupWindow
{
public:
    ZelmarAboutWindow();
    ~ZelmarAboutWindow() override;

    void paintOverChildren (juce::Graphics& g) override;
    void placeComponents() override;
    void paintAdditional (juce::Graphics& g) override;

    // Copies the current palette into the label colours and picks the logo.
    void setDarkMode (bool dark);

    // Opens the maker's web page in the default browser, only for a
    // well-formed http(s) address.
    void openZelmarWebsite();

    // The maker's web page as configured at build time.
    static juce::String websiteAddress();

    // True for an absolute http or https address with a plain host name
    // (letters, digits, '-' and '.'), an optional port, no user part and no
    // spaces or control characters.
    static bool isOpenableWebAddress (const juce::String& address);

    // "https://www.example.com/x" -> "www.example.com"; an address that is not
    // openable is shown as it is.
    static juce::String hostNameForm (const juce::String& address);

    float logoCentreY = 1.0f;
    float logoHeight = 10.0f;
    // Holders of its own, besides the base's (same names).
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    juce::SharedResourcePointer<ZelmarFonts> fonts;
    juce::SharedResourcePointer<ZelmarColors> colours;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    juce::Image halfOctagonImage;
    juce::Image logoImage;
    juce::Image secondLogoImage;
    ZelmarHyperLinkButton websiteButton;
    ZelmarHyperLinkButton secondWebsiteButton;
    ZelmarCentredLabel productNameLabel;
    ZelmarCentredLabel versionLabel;
    ZelmarCentredLabel makerLabel;
    bool showVSTTrademark = false;
    bool showAdditionalText = false;
    bool showSecondLogo = false;
    float secondLogoHeightFactor = 1.0f;
    float secondLogoOffsetFactor = 1.0f;
    ZelmarCentredLabel vstTrademarkLabel;
    ZelmarCentredLabel additionalTextLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarAboutWindow)
};
