/*
 * Holds a dark and a light value for each themed colour and switches theme by copying one of the
 * two into the member that widgets read. The themedRoles table drives the copy, so a colour
 * follows the theme only if it has a row there. The constructor fills the variants first and then
 * selects dark.
 */
#include "widgets/ZelmarColors.h"

namespace
{
juce::Colour grey (int n)
{
    // The cast keeps the low eight bits, so 256 would turn into 0: pass 0 to 255. The resulting
    // colour is opaque.
    const auto v = (juce::uint8) n;
    return juce::Colour (v, v, v);
}

juce::Colour rgb (int r, int g, int b)
{
    return juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
}

// Holds pointers to members rather than to colours, so one constant table works for any palette
// object.
struct ThemedRole
{
    juce::Colour ZelmarColors::* current;
    juce::Colour ZelmarColors::* dark;
    juce::Colour ZelmarColors::* light;
};

// Pastes the suffixes onto the name: mainText yields mainText, mainTextDark and mainTextLight. A
// role without both variants does not compile.
#define ZELMAR_ROLE(name) ThemedRole { &ZelmarColors::name, &ZelmarColors::name##Dark, &ZelmarColors::name##Light }

const ThemedRole themedRoles[] = {
    ZELMAR_ROLE (windowBackground), ZELMAR_ROLE (highlightBackground), ZELMAR_ROLE (popupBackground),
    ZELMAR_ROLE (mainText), ZELMAR_ROLE (secondaryText), ZELMAR_ROLE (tertiaryText),
    ZELMAR_ROLE (idleText), ZELMAR_ROLE (faintText), ZELMAR_ROLE (settingsLabelText),
    ZELMAR_ROLE (auxText1), ZELMAR_ROLE (auxText2),
    ZELMAR_ROLE (buttonFillDown), ZELMAR_ROLE (buttonFillHover), ZELMAR_ROLE (buttonFill), ZELMAR_ROLE (buttonFillDisabled),
    ZELMAR_ROLE (deleteAccent), ZELMAR_ROLE (saveAccent),
    ZELMAR_ROLE (mutedFill), ZELMAR_ROLE (mutedFillHover), ZELMAR_ROLE (mutedFillDown),
    ZELMAR_ROLE (listBackground),
    ZELMAR_ROLE (textEditorBackground), ZELMAR_ROLE (textEditorHighlight),
    ZELMAR_ROLE (auxFill1), ZELMAR_ROLE (auxFill2), ZELMAR_ROLE (auxFill3), ZELMAR_ROLE (auxFill4),
    ZELMAR_ROLE (scrollBarThumb),
    ZELMAR_ROLE (meterAux), ZELMAR_ROLE (meterLevel), ZELMAR_ROLE (meterBackground),
    ZELMAR_ROLE (auxTone1), ZELMAR_ROLE (auxTone2), ZELMAR_ROLE (auxTone3),
    ZELMAR_ROLE (auxTone4),
    ZELMAR_ROLE (accentRed),
};

#undef ZELMAR_ROLE

// Adding or removing a row means changing this number. It cannot notice a colour that is declared
// in the struct but has no row.
static_assert (sizeof (themedRoles) / sizeof (themedRoles[0]) == 36, "every themed role switches");
} // namespace

ZelmarColors::ZelmarColors()
{
    // Light values are chosen by hand, not computed from the dark ones: 15 and 240 add up to 255,
    // but 30 and 220 do not.
    windowBackgroundDark = grey (15);        windowBackgroundLight = grey (240);
    highlightBackgroundDark = grey (55);     highlightBackgroundLight = grey (200);
    popupBackgroundDark = grey (30);         popupBackgroundLight = grey (220);

    mainTextDark = grey (255);               mainTextLight = grey (0);
    secondaryTextDark = grey (220);          secondaryTextLight = grey (30);
    tertiaryTextDark = grey (180);           tertiaryTextLight = grey (70);
    idleTextDark = grey (150);               idleTextLight = grey (100);
    faintTextDark = grey (70);               faintTextLight = grey (180);
    settingsLabelTextDark = grey (200);      settingsLabelTextLight = grey (50);

    auxText1Dark = grey (200);               auxText1Light = grey (50);
    auxText2Dark = grey (180);               auxText2Light = grey (70);

    // From idle to hover to pressed, the dark fills get lighter (40, 50, 70) and the light ones
    // darker (210, 200, 185). Disabled lies on the other side of idle, at 10 and 240.
    buttonFillDownDark = grey (70);          buttonFillDownLight = grey (185);
    buttonFillHoverDark = grey (50);         buttonFillHoverLight = grey (200);
    buttonFillDark = grey (40);              buttonFillLight = grey (210);
    buttonFillDisabledDark = grey (10);      buttonFillDisabledLight = grey (240);

    // These literals are in ARGB order; the leading FF makes them opaque.
    deleteAccentDark = juce::Colour (0xFFD32F2F); deleteAccentLight = juce::Colour (0xFFB71C1C);
    saveAccentDark = juce::Colour (0xFF60AD5E);   saveAccentLight = juce::Colour (0xFF2E7D32);

    // Same direction as the button fills: red rises 80, 140, 200 in dark and falls 220, 170, 120
    // in light.
    mutedFillDark = rgb (80, 0, 0);          mutedFillLight = rgb (220, 0, 0);
    mutedFillHoverDark = rgb (140, 0, 0);    mutedFillHoverLight = rgb (170, 0, 0);
    mutedFillDownDark = rgb (200, 0, 0);     mutedFillDownLight = rgb (120, 0, 0);

    listBackgroundDark = grey (25);          listBackgroundLight = grey (230);

    textEditorBackgroundDark = grey (85);    textEditorBackgroundLight = grey (170);
    textEditorHighlightDark = grey (100);    textEditorHighlightLight = grey (150);

    auxFill1Dark = grey (80);                auxFill1Light = grey (175);
    auxFill2Dark = grey (70);                auxFill2Light = grey (185);
    auxFill3Dark = grey (55);                auxFill3Light = grey (200);
    auxFill4Dark = grey (55);                auxFill4Light = grey (200);

    scrollBarThumbDark = grey (200);         scrollBarThumbLight = grey (55);

    meterAuxDark = grey (220);               meterAuxLight = grey (35);
    meterLevelDark = grey (220);             meterLevelLight = grey (35);
    meterBackgroundDark = grey (40);         meterBackgroundLight = grey (210);

    auxTone1Dark = grey (200);               auxTone1Light = grey (50);
    auxTone2Dark = grey (70);                auxTone2Light = grey (180);
    auxTone3Dark = grey (180);               auxTone3Light = grey (70);
    auxTone4Dark = grey (200);               auxTone4Light = grey (55);

    accentRedDark = juce::Colours::crimson;  accentRedLight = juce::Colours::firebrick;

    // No table row covers these two, so without these assignments they would stay transparent
    // black, JUCE's default colour.
    editorBackground = grey (30);
    disabledButtonText = grey (75);

    // Has to come last: it copies the variants as they are at this moment, and until then the
    // current members are transparent black.
    setDarkMode (true);
}

void ZelmarColors::setDarkMode (bool dark)
{
    // Overwrites the current members, so a colour written straight into one of them is lost at the
    // next switch. To change a themed colour lastingly, set its variants.
    for (const auto& role : themedRoles)
        this->*role.current = this->*(dark ? role.dark : role.light);
}
