#pragma once

#include <JuceHeader.h>

// The host the plug-in runs in, read once per process. Tests may pretend to be
// another host; the pretence wins over the real host until it is cleared.
namespace HostInfo
{
juce::PluginHostType::HostType getHostType();

void pretendHostType (juce::PluginHostType::HostType type);
void clearPretendedHostType();

// How many times getHostType has been asked, for tests that check a path never asks.
int getHostTypeReadCount();
} // namespace HostInfo
