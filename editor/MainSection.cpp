/*
 * Hands the shared state to its one child page at construction, then passes layout and refresh on
 * to it, using the section's float rectangle unrounded.
 */
#include "editor/MainSection.h"

MainSection::MainSection (juce::AudioProcessorValueTreeState& state)
    : Section (state),
      stompSection (state)
{
    initSection();
}

void MainSection::resized()
{
    stompSection.setBoundsFloat (floatLocalBounds.getX(), floatLocalBounds.getY(),
                                 floatLocalBounds.getWidth(), floatLocalBounds.getHeight());
}

void MainSection::refreshUI()
{
    stompSection.refreshUI();
}

void MainSection::addComponents()
{
    addAndMakeVisible (stompSection);
}
