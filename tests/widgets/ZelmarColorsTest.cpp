/*
 * Checks the palette against a table that gives a dark and a light value for each themed role. One
 * loop over the table runs after construction and after every switch, reading the colour through a
 * member pointer. Separate tests cover the colours that stay the same in both themes and the
 * single instance that SharedResourcePointer hands to all its holders. That instance keeps its
 * theme only as long as somebody holds it.
 */
#include "widgets/ZelmarColors.h"

#include <gtest/gtest.h>

namespace
{
// The casts select the juce::Colour constructor for 8-bit channels, which gives an opaque colour.
// Values must stay within 0 to 255, as 256 would wrap to 0.
juce::Colour grey (int n) { return juce::Colour ((juce::uint8) n, (juce::uint8) n, (juce::uint8) n); }
juce::Colour rgb (int r, int g, int b) { return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b); }

struct RoleCase
{
    const char* name;
    // A pointer to the member, not a colour, so one table can be applied to any palette object at
    // any moment.
    juce::Colour ZelmarColors::* member;
    juce::Colour dark;
    juce::Colour light;
};

// Both values are written out because light is not simply the inverse of dark: windowBackground
// has 15 and 240, which add up to 255, but secondaryText has 220 and 30. The muted fills even
// change direction: from rest through hover to down, red rises 80, 140, 200 in dark and falls 220,
// 170, 120 in light.
const RoleCase roles[] = {
    { "windowBackground", &ZelmarColors::windowBackground, grey (15), grey (240) },
    { "highlightBackground", &ZelmarColors::highlightBackground, grey (55), grey (200) },
    { "popupBackground", &ZelmarColors::popupBackground, grey (30), grey (220) },
    { "mainText", &ZelmarColors::mainText, grey (255), grey (0) },
    { "secondaryText", &ZelmarColors::secondaryText, grey (220), grey (30) },
    { "tertiaryText", &ZelmarColors::tertiaryText, grey (180), grey (70) },
    { "idleText", &ZelmarColors::idleText, grey (150), grey (100) },
    { "faintText", &ZelmarColors::faintText, grey (70), grey (180) },
    { "settingsLabelText", &ZelmarColors::settingsLabelText, grey (200), grey (50) },
    { "auxText1", &ZelmarColors::auxText1, grey (200), grey (50) },
    { "auxText2", &ZelmarColors::auxText2, grey (180), grey (70) },
    { "buttonFillDown", &ZelmarColors::buttonFillDown, grey (70), grey (185) },
    { "buttonFillHover", &ZelmarColors::buttonFillHover, grey (50), grey (200) },
    { "buttonFill", &ZelmarColors::buttonFill, grey (40), grey (210) },
    { "buttonFillDisabled", &ZelmarColors::buttonFillDisabled, grey (10), grey (240) },
    { "deleteAccent", &ZelmarColors::deleteAccent, juce::Colour (0xFFD32F2F), juce::Colour (0xFFB71C1C) },
    { "saveAccent", &ZelmarColors::saveAccent, juce::Colour (0xFF60AD5E), juce::Colour (0xFF2E7D32) },
    { "mutedFill", &ZelmarColors::mutedFill, rgb (80, 0, 0), rgb (220, 0, 0) },
    { "mutedFillHover", &ZelmarColors::mutedFillHover, rgb (140, 0, 0), rgb (170, 0, 0) },
    { "mutedFillDown", &ZelmarColors::mutedFillDown, rgb (200, 0, 0), rgb (120, 0, 0) },
    { "listBackground", &ZelmarColors::listBackground, grey (25), grey (230) },
    { "textEditorBackground", &ZelmarColors::textEditorBackground, grey (85), grey (170) },
    { "textEditorHighlight", &ZelmarColors::textEditorHighlight, grey (100), grey (150) },
    { "auxFill1", &ZelmarColors::auxFill1, grey (80), grey (175) },
    { "auxFill2", &ZelmarColors::auxFill2, grey (70), grey (185) },
    { "auxFill3", &ZelmarColors::auxFill3, grey (55), grey (200) },
    { "auxFill4", &ZelmarColors::auxFill4, grey (55), grey (200) },
    { "scrollBarThumb", &ZelmarColors::scrollBarThumb, grey (200), grey (55) },
    { "meterAux", &ZelmarColors::meterAux, grey (220), grey (35) },
    { "meterLevel", &ZelmarColors::meterLevel, grey (220), grey (35) },
    { "meterBackground", &ZelmarColors::meterBackground, grey (40), grey (210) },
    { "auxTone1", &ZelmarColors::auxTone1, grey (200), grey (50) },
    { "auxTone2", &ZelmarColors::auxTone2, grey (70), grey (180) },
    { "auxTone3", &ZelmarColors::auxTone3, grey (180), grey (70) },
    { "auxTone4", &ZelmarColors::auxTone4, grey (200), grey (55) },
    { "accentRed", &ZelmarColors::accentRed, juce::Colour (0xFFDC143C), juce::Colour (0xFFB22222) },
};

// Stops the build when a row is dropped or added without changing the number. It counts the table
// rows, not the members of ZelmarColors.
static_assert (sizeof (roles) / sizeof (roles[0]) == 36, "all 36 themed roles");
} // namespace

TEST (ZelmarColors, EveryRoleIsDarkWhenBuiltAndLightAfterTheSwitch)
{
    // No theme is set before the first loop, so that loop tests what the constructor leaves
    // behind.
    ZelmarColors palette;

    for (const auto& r : roles)
        EXPECT_EQ ((palette.*r.member).getARGB(), r.dark.getARGB()) << r.name << " dark";

    palette.setDarkMode (false);
    for (const auto& r : roles)
        EXPECT_EQ ((palette.*r.member).getARGB(), r.light.getARGB()) << r.name << " light";

    // Repeating the same mode must change nothing; a switch that merely swapped the two sets would
    // be back at dark here.
    palette.setDarkMode (false);
    for (const auto& r : roles)
        EXPECT_EQ ((palette.*r.member).getARGB(), r.light.getARGB()) << r.name << " light twice";

    // Going back must restore every role, which a switch that assigned only some of them would
    // fail.
    palette.setDarkMode (true);
    for (const auto& r : roles)
        EXPECT_EQ ((palette.*r.member).getARGB(), r.dark.getARGB()) << r.name << " dark again";
}

TEST (ZelmarColors, EveryColourIsOpaque)
{
    ZelmarColors palette;
    for (const auto& r : roles)
        EXPECT_EQ ((palette.*r.member).getAlpha(), 255) << r.name;
}

// These two colours are not in the roles table because they have one value for both themes. The
// sequence dark, light, dark covers a switch in each direction.
TEST (ZelmarColors, FixedColoursIgnoreTheTheme)
{
    ZelmarColors palette;
    for (auto dark : { true, false, true })
    {
        palette.setDarkMode (dark);
        EXPECT_EQ (palette.editorBackground.getARGB(), grey (30).getARGB());
        EXPECT_EQ (palette.disabledButtonText.getARGB(), grey (75).getARGB());
    }
}

TEST (ZelmarColors, OneSharedInstanceThatStartsDarkWhenRecreated)
{
    {
        // Both pointers refer to one object, which is created for the first holder and destroyed
        // with the last. The test relies on no other holder in the process, or the object would
        // outlive this block.
        juce::SharedResourcePointer<ZelmarColors> first;
        juce::SharedResourcePointer<ZelmarColors> second;
        EXPECT_EQ (&*first, &*second);
        EXPECT_EQ (first->mainText.getARGB(), grey (255).getARGB());

        first->setDarkMode (false);
        // The switch was made through the first pointer and is read through the second.
        EXPECT_EQ (second->mainText.getARGB(), grey (0).getARGB());
        EXPECT_EQ (second->popupBackground.getARGB(), grey (220).getARGB());

        // A second editor switching to light changes nothing visible.
        second->setDarkMode (false);
        EXPECT_EQ (first->mainText.getARGB(), grey (0).getARGB());
    }

    // The block above left the palette light and released it. Finding dark here shows that a new
    // object was built and the old theme was not carried over.
    juce::SharedResourcePointer<ZelmarColors> fresh;
    EXPECT_EQ (fresh->mainText.getARGB(), grey (255).getARGB());
    EXPECT_EQ (fresh->popupBackground.getARGB(), grey (30).getARGB());
}
