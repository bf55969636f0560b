#pragma once

#include <JuceHeader.h>

// The one palette of the user interface, shared through
// juce::SharedResourcePointer<ZelmarColors>. Widgets read the current members
// at paint time; setDarkMode copies one set of variants over them.
// A freshly built palette is dark.
struct ZelmarColors
{
    ZelmarColors();

    // Selects the theme for every holder in the process. No notification, no repaint.
    void setDarkMode (bool dark);

    // Backgrounds
    juce::Colour windowBackground, highlightBackground, popupBackground;
    juce::Colour windowBackgroundDark, highlightBackgroundDark, popupBackgroundDark;
    juce::Colour windowBackgroundLight, highlightBackgroundLight, popupBackgroundLight;

    // Texts
    juce::Colour mainText, secondaryText, tertiaryText, idleText, faintText, settingsLabelText;
    juce::Colour mainTextDark, secondaryTextDark, tertiaryTextDark, idleTextDark, faintTextDark, settingsLabelTextDark;
    juce::Colour mainTextLight, secondaryTextLight, tertiaryTextLight, idleTextLight, faintTextLight, settingsLabelTextLight;

    juce::Colour auxText1, auxText2;
    juce::Colour auxText1Dark, auxText2Dark;
    juce::Colour auxText1Light, auxText2Light;

    // Button fills
    juce::Colour buttonFillDown, buttonFillHover, buttonFill, buttonFillDisabled;
    juce::Colour buttonFillDownDark, buttonFillHoverDark, buttonFillDark, buttonFillDisabledDark;
    juce::Colour buttonFillDownLight, buttonFillHoverLight, buttonFillLight, buttonFillDisabledLight;

    // Accents of the preset popups
    juce::Colour deleteAccent, saveAccent;
    juce::Colour deleteAccentDark, saveAccentDark;
    juce::Colour deleteAccentLight, saveAccentLight;

    // Mute button
    juce::Colour mutedFill, mutedFillHover, mutedFillDown;
    juce::Colour mutedFillDark, mutedFillHoverDark, mutedFillDownDark;
    juce::Colour mutedFillLight, mutedFillHoverLight, mutedFillDownLight;

    juce::Colour listBackground;
    juce::Colour listBackgroundDark;
    juce::Colour listBackgroundLight;

    juce::Colour textEditorBackground, textEditorHighlight;
    juce::Colour textEditorBackgroundDark, textEditorHighlightDark;
    juce::Colour textEditorBackgroundLight, textEditorHighlightLight;

    juce::Colour auxFill1, auxFill2, auxFill3, auxFill4;
    juce::Colour auxFill1Dark, auxFill2Dark, auxFill3Dark, auxFill4Dark;
    juce::Colour auxFill1Light, auxFill2Light, auxFill3Light, auxFill4Light;

    juce::Colour scrollBarThumb;
    juce::Colour scrollBarThumbDark;
    juce::Colour scrollBarThumbLight;

    // Level meter
    juce::Colour meterAux, meterLevel, meterBackground;
    juce::Colour meterAuxDark, meterLevelDark, meterBackgroundDark;
    juce::Colour meterAuxLight, meterLevelLight, meterBackgroundLight;

    juce::Colour auxTone1, auxTone2, auxTone3;
    juce::Colour auxTone1Dark, auxTone2Dark, auxTone3Dark;
    juce::Colour auxTone1Light, auxTone2Light, auxTone3Light;

    // Fixed colours: no theme switch touches them.
    juce::Colour editorBackground;
    juce::Colour disabledButtonText;

    juce::Colour auxTone4;
    juce::Colour auxTone4Dark;
    juce::Colour auxTone4Light;

    juce::Colour accentRed;
    juce::Colour accentRedDark;
    juce::Colour accentRedLight;
};
