/*
 * Gives the preset tests their shared helpers for making preset files, moving and reading "model",
 * and running the message loop.
 */
#pragma once

#include <JuceHeader.h>

#include "processor/Processor.h"
#include "tests/common/PresetFolderTest.h"

inline void pump (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

inline juce::File presetFolder() { return StateAndPresetManager::presetDirectory; }

// Wraps the XML in JUCE's binary form with copyXmlToBinary, so the result is not plain text.
// PresetName is "x" whatever name the file gets.
inline juce::MemoryBlock presetBlob (int model)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<PARAMETERS PresetName=\"x\"><PARAM id=\"model\" value=\""
                                                            + juce::String (model) + "\"/></PARAMETERS>"),
                                           block);
    return block;
}

// The file ends in .xml but holds the binary form from presetBlob(). An existing preset of the
// same name is replaced.
inline void writePreset (const juce::String& name, int model)
{
    const auto b = presetBlob (model);
    presetFolder().getChildFile (name + ".xml").replaceWithData (b.getData(), b.getSize());
}

// Reads the plain value, such as 5, and not the normalised 0 to 1 value.
inline float model (Processor& p) { return p.valueTreeState.getRawParameterValue ("model")->load(); }

// One knob step, as the knob's attachment makes it: inside a gesture.
inline void knobStep (Processor& p, float value)
{
    // The host interface takes normalised values, so the plain value is converted first.
    auto* param = p.valueTreeState.getParameter ("model");
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (value));
    param->endChangeGesture();
}
