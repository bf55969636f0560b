# JUCE module options. PUBLIC so tests see the same configuration as the plug-in.
# Debian's JUCE ships no FLAC/Ogg/MP3 code: leave those formats out or the bundle
# has unresolved symbols.
target_compile_definitions(Vorka6 PUBLIC
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    # Hosts see "model" as 16 steps: JUCE marks integer parameters continuous otherwise.
    JUCE_FORCE_LEGACY_PARAMETER_AUTOMATION_TYPE=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    # The standalone app is our own (standalone/ZelmarStandaloneApp.cpp): its window has no
    # Options menu and no JUCE device dialog.
    JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
    VORKA6_WEBSITE="${VORKA6_WEBSITE}")
