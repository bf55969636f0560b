/*
 * Implements a popup panel and its close button. Resizing lets subclasses place their content,
 * then derives the corner radius and places the button; painting fills the panel before the
 * paintAdditional hook draws over it.
 */
#include "widgets/ZelmarPopupWindow.h"

QuitButton::QuitButton()
    : FloatPrecisionTextButton ("quit")
{
}

QuitButton::~QuitButton() = default;

void QuitButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto x = fracX, y = fracY, w = floatWidth, h = floatHeight;

    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
    {
        const auto fill = shouldDrawButtonAsDown ? colours->buttonFillDown : colours->buttonFillHover;
        g.setColour (fill.withAlpha (0.8f));
        g.fillRoundedRectangle (x, y, w, h, 0.2f * h);
        g.setColour (colours->mainText);
    }
    else
    {
        g.setColour (colours->idleText);
    }

    // Both diagonals share the same margins, so the cross stays centred: at width 100 it runs from
    // 31 to 69.
    g.drawLine (x + 0.31f * w, y + 0.31f * h, x + 0.69f * w, y + 0.69f * h, 1.0f);
    g.drawLine (x + 0.31f * w, y + 0.69f * h, x + 0.69f * w, y + 0.31f * h, 1.0f);
}

//==============================================================================
ZelmarPopupWindow::ZelmarPopupWindow()
{
    addAndMakeVisible (quitButton);

    quitButton.onClick = [this]
    {
        // Hidden first, so the callback already finds the popup invisible. onWindowClose is called
        // untested and must hold a function, as an empty std::function throws.
        setVisible (false);
        onWindowClose();
    };
}

ZelmarPopupWindow::~ZelmarPopupWindow() = default;

void ZelmarPopupWindow::paint (juce::Graphics& g)
{
    g.setColour (useCustomBackground ? customBackground : colours->popupBackground);
    g.fillRoundedRectangle (fracX, fracY, floatWidth, floatHeight, cornerRadius);
    paintAdditional (g);
}

void ZelmarPopupWindow::resized()
{
    placeComponents();
    placeVeil();
    cornerRadius = 0.025f * juce::jmin (floatWidth, floatHeight);
    placeQuitButton();
}

void ZelmarPopupWindow::placeQuitButton()
{
    // Used only while there is no parent.
    float side = 0.06f * floatHeight;

    if (auto* parent = getParentComponent())
    {
        const auto parentWidth = (float) parent->getWidth();
        const auto parentHeight = (float) parent->getHeight();
        // Sized from the parent's shorter side, so popups of different sizes get equal buttons: a
        // 1000 by 600 parent gives 24, a 600 by 1000 one 30.
        side = parentHeight > parentWidth ? 0.05f * parentWidth : 0.04f * parentHeight;
    }

    const auto inset = 0.3f * side;
    quitButton.setBoundsFloat (fracX + inset, fracY + inset, side, side);
}
