/*
 * Gives each derived test a fresh preset folder, letting pending JUCE messages have a turn before
 * each wipe. The folder is one static path, so tests running at the same time under one HOME would
 * delete each other's files.
 */
#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/StateAndPresetManager.h"

// Each test starts with an empty preset folder under the temporary HOME and leaves none.
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                         .getFullPathName()
                         .contains ("vorka6-test-home"))
            << "tests must run with a temporary HOME";
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        StateAndPresetManager::presetDirectory.deleteRecursively();
        StateAndPresetManager::presetDirectory.createDirectory();
    }

    void TearDown() override
    {
        // Callbacks the test left queued get their turn while the folder still exists.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        StateAndPresetManager::presetDirectory.deleteRecursively();
    }
};
