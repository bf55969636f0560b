/*
 * Supplies the two captions, mono first, and leaves all behaviour to the base button.
 */
#include "widgets/ZelmarDravoMonoButton.h"

ZelmarDravoMonoButton::ZelmarDravoMonoButton (const juce::String& name)
    : ZelmarDravoTwoChoicesButton (name, "M O N O", "S T E R E O")
{
}

ZelmarDravoMonoButton::~ZelmarDravoMonoButton() = default;
