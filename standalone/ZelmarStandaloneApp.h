/*
 * Declares the application object, which owns both the settings and the window that uses them, and
 * lets several instances run.
 */
#pragma once

#include "standalone/ZelmarStandaloneFilterWindow.h"
#include "standalone/ZelmarStandaloneSettings.h"

// The standalone application: one main window holding the plug-in.
class ZelmarStandaloneApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

private:
    // Declared before the window so that it is destroyed after it: the window holds a plain
    // pointer into it.
    std::unique_ptr<ZelmarStandaloneSettings> settings;
    std::unique_ptr<juce::ZelmarStandaloneFilterWindow> mainWindow;
};
