#pragma once

#include "widgets/ZelmarDravoTwoChoicesButton.h"

// "M O N O" / "S T E R E O"; toggle state on means mono.
class ZelmarDravoMonoButton : public ZelmarDravoTwoChoicesButton
{
public:
    explicit ZelmarDravoMonoButton (const juce::String& name);
    ~ZelmarDravoMonoButton() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarDravoMonoButton)
};
