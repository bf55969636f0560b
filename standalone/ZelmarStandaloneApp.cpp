/*
 * Sets up the settings storage, opens the main window on it and takes both down again in order.
 * The settings file is screened before getUserSettings first opens it. The plug-in's state goes
 * into those settings when the window closes, so the final save has to come after that.
 */
#include "standalone/ZelmarStandaloneApp.h"

#include "standalone/ZelmarPropertiesFileScreen.h"

ZelmarStandaloneApp::ZelmarStandaloneApp()
{
    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    appProperties.setStorageParameters (options);
}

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
    // Before JUCE's PropertiesFile reads the settings file with its own parser.
    ZelmarPropertiesFileScreen::screen (appProperties.getStorageParameters().getDefaultFile());

    // The last argument, false, leaves ownership of the settings with appProperties.
    mainWindow = std::make_unique<juce::ZelmarStandaloneFilterWindow> (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        appProperties.getUserSettings(), false);
    mainWindow->setVisible (true);
}

void ZelmarStandaloneApp::shutdown()
{
    // The window's destructor stores the plug-in state in the settings, so it must go before they
    // are written to disk.
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
}

void ZelmarStandaloneApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->pluginHolder->savePluginState();

    // True when modal components were open. They need the message loop to close, so the quit is
    // tried again after 100 ms. The callback looks the application up anew, as it may be gone by
    // then.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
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
// The caller takes ownership of the returned object.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ZelmarStandaloneApp();
}
