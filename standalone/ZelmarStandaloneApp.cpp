/*
 * Runs the app from start to quit. The settings are opened first and the window is built over
 * them; shutdown takes them down in reverse. A quit request saves the plug-in's state, then keeps
 * retrying until no modal dialog is open.
 */
#include "standalone/ZelmarStandaloneApp.h"

const juce::String ZelmarStandaloneApp::getApplicationName()
{
    return JucePlugin_Name;
}

const juce::String ZelmarStandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

void ZelmarStandaloneApp::initialise (const juce::String&)
{
    // The settings file is screened before JUCE's PropertiesFile reads it with its own parser.
    settings = std::make_unique<ZelmarStandaloneSettings>();

    mainWindow = std::make_unique<juce::ZelmarStandaloneFilterWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        &settings->get(), false);
    mainWindow->setVisible (true);
}

void ZelmarStandaloneApp::shutdown()
{
    // The window's destructor saves the plug-in's state into the property set, so it has to go
    // before the settings are written.
    mainWindow = nullptr;
    if (settings != nullptr)
        settings->saveIfNeeded();
}

void ZelmarStandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // Cancelled dialogs close through the message loop, so the request is repeated 100 ms
        // later instead of quitting under them.
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}

// The standalone wrapper's main() asks for the application through this.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ZelmarStandaloneApp();
}
