/*
 * Builds the plugin window from one main section stretched over the whole editor. The constructor
 * sets the size rules, runs the base initialisation and last starts a 30 Hz timer that drives the
 * base's periodic work. Assets load once, guarded by a flag in the stomp section.
 */
#include "editor/Editor.h"
#include "processor/Processor.h"

Editor::Editor (Processor& p)
    : ZelmarLegacyUpdatedEditor (p, p.valueTreeState),
      pluginProcessor (p),
      mainSection (p.valueTreeState)
{
    setTopBarHeightMultiplier (0.028f);
    setHorizontalUI (0.665f, 1000, 665, 4000, 2660);
    initLegacyUI();
    setDarkModeForLegacyComponents (false);
    startTimerHz (30);
}

Editor::~Editor()
{
    // Stopped first, so no tick arrives during destruction.
    stopTimer();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (colours->editorBackground);
}

void Editor::addComponents()
{
    sections.add (&mainSection);
    addAndMakeVisible (mainSection);
}

void Editor::placeSections()
{
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();
    mainSection.setBoundsFloat (0.0f, 0.0f, W, H);
    mainSection.stompSection.setPopupLabelHeight (0.03f * H);
}

void Editor::refreshUIOnInit()
{
    auto& stomp = mainSection.stompSection;
    if (stomp.assetsLoaded)
        return;

    // Set before loading, so a repeated call returns early.
    stomp.assetsLoaded = true;
    stomp.getAssets (true);
}

void Editor::refreshUI()
{
    mainSection.stompSection.refreshUI();
}

void Editor::timerCallback()
{
    baseTimerCallbacks();
}
