/*
 * Builds juce::MouseEvent objects by hand, so that a test can pass a component's mouse handlers a
 * press or a drag without real input. pressAt and dragBy choose the positions and the drag flag,
 * and mouseEventOn fills in the rest, naming the target as both event component and originator.
 */
#pragma once

#include <JuceHeader.h>

// Synthetic mouse events: a press at (x, downY) and a drag to (x, downY + dy).
inline juce::MouseEvent mouseEventOn (juce::Component& target,
                                      juce::Point<float> position,
                                      juce::Point<float> downPosition,
                                      juce::ModifierKeys mods,
                                      int clicks = 1,
                                      bool dragged = false)
{
    // One time serves as event time and press time, so the event reports a press of zero length.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &target, &target, now, downPosition, now, clicks, dragged);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

inline juce::MouseEvent pressAt (juce::Component& target, float x, float y, juce::ModifierKeys mods = leftButton)
{
    return mouseEventOn (target, { x, y }, { x, y }, mods);
}

inline juce::MouseEvent dragBy (juce::Component& target, float x, float y, int dy, juce::ModifierKeys mods = leftButton)
{
    // Only y moves: y = 40 with dy = -10 puts the pointer at 30 and leaves the press at 40, a drag
    // distance of -10.
    return mouseEventOn (target, { x, y + (float) dy }, { x, y }, mods, 1, true);
}
