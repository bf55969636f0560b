#pragma once

#include "widgets/FloatPrecision.h"
#include "widgets/ZelmarColors.h"
#include "widgets/ZelmarFonts.h"

// The close cross in the top-left corner of a popup.
class QuitButton : public FloatPrecisionTextButton
{
public:
    QuitButton();
    ~QuitButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::SharedResourcePointer<ZelmarColors> colours;
    juce::SharedResourcePointer<ZelmarFonts> fonts;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuitButton)
};

// Base of every popup drawn inside the editor: a rounded panel on its exact
// float bounds with a close button. The owner opens it (visible, to front, then
// onWindowOpen and onWindowOpenAdditional) and places it with setBoundsFloat;
// the close button hides it and calls onWindowClose.
class ZelmarPopupWindow : public FloatPrecisionComponent
{
public:
    ZelmarPopupWindow();
    ~ZelmarPopupWindow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    virtual void addComponents() {}
    virtual void placeComponents() {}
    virtual void placeVeil() {}
    virtual void onWindowOpenAdditional() {}
    virtual void paintAdditional (juce::Graphics&) {}
    virtual void placeQuitButton();

    std::function<void()> onWindowClose = [] {};
    std::function<void()> onWindowOpen = [] {};
    QuitButton quitButton;
    float cornerRadius = 1.0f;
    juce::SharedResourcePointer<ZelmarFonts> fonts;
    juce::SharedResourcePointer<ZelmarColors> colours;
    bool useCustomBackground = false;
    juce::Colour customBackground;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarPopupWindow)
};
