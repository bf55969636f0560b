#pragma once

#include <JuceHeader.h>

// The one font set of the user interface, built from the embedded typefaces and
// shared through juce::SharedResourcePointer<ZelmarFonts>. Every font has JUCE's
// default height; readers take withHeight() at paint or layout time.
struct ZelmarFonts
{
    ZelmarFonts();
    ~ZelmarFonts();

    juce::Font zelmarBold;
    juce::Font zelmarMedium;
    juce::Font zelmarLight;
    juce::Font zelmarBoldKerning005;
    juce::Font zelmarBoldKerning010;
    juce::Font zelmarBoldKerning020;
    juce::Font zelmarMediumKerning005;
    juce::Font zelmarMediumKerning010;
    juce::Font zelmarMediumKerning020;
    juce::Font zelmarLightKerning001;
    juce::Font zelmarLightKerning005;
    juce::Font zelmarLightKerning010;
    juce::Font zelmarLightKerning020;
    juce::Font latoBold;
    juce::Font latoRegular;
    juce::Font latoLight;
    juce::Font latoLightUnderlined;
    juce::Font montserratSemiBold;
    juce::Font montserratMedium;
    juce::Font montserratRegular;
    juce::Font montserratLight;
    juce::Font robotoBold;
    juce::Font robotoMedium;
    juce::Font robotoRegular;
    juce::Font robotoLight;
    juce::Font montserratRegularAlt;
    juce::Font montserratMediumAlt;
    juce::Font montserratSemiBoldAlt;

    // True when the bytes look like a complete single TrueType/OpenType font:
    // table directory inside the data, a font header with its magic number, and
    // cmap, maxp, hhea and outline tables. JUCE's FreeType
    // wrapper dereferences a face it failed to open, so anything else is refused.
    static bool isUsableFontData (const void* data, size_t size);

    // The typeface for the data, or nullptr when the data is not usable.
    static juce::Typeface::Ptr makeTypeface (const void* data, int size);

    // A font of that typeface, or JUCE's default font when there is none.
    static juce::Font makeFont (const juce::Typeface::Ptr& typeface);
};
