/*
 * Each timer tick compares a fresh reading with the level last kept, and a large enough difference
 * stores it and asks for a repaint, which draws the stored value.
 */
#include "standalone/SimpleDeviceManagerInputLevelMeter.h"

SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter (juce::AudioDeviceManager& m)
    : manager (m)
{
    startTimerHz (20);
    levelGetter = manager.getInputLevelGetter();
}

SimpleDeviceManagerInputLevelMeter::~SimpleDeviceManagerInputLevelMeter()
{
    stopTimer();
    levelGetter = nullptr;
}

void SimpleDeviceManagerInputLevelMeter::timerCallback()
{
    if (isShowing())
    {
        const auto newLevel = levelGetter != nullptr ? (float) levelGetter->getCurrentLevel() : 0.0f;
        if (std::abs (level - newLevel) > repaintThreshold)
        {
            level = newLevel;
            repaint();
        }
    }
    else
    {
        // Starting again from zero makes the first reading above the threshold repaint once the
        // meter is showing.
        level = 0.0f;
    }
}

float SimpleDeviceManagerInputLevelMeter::displayValueFor (float lvl)
{
    // The negated test also catches NaN, so log only gets positive values. A level of 0.125 gives
    // 0.5.
    if (! (lvl > 0.0f))
        return 0.0f;

    return (float) std::exp ((double) std::log (lvl) / 3.0);
}

void SimpleDeviceManagerInputLevelMeter::paint (juce::Graphics& g)
{
    getLookAndFeel().drawLevelMeter (g, getWidth(), getHeight(), displayValueFor (level));
}
