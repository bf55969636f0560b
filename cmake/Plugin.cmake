# The plug-in: the shared-code static library `Vorka6` (linked by the VST3, the
# standalone app and every test) and its format wrappers.
set(VORKA6_WEBSITE "https://www.example.com" CACHE STRING "Maker web address shown in the About popup")

juce_add_plugin(Vorka6
    PRODUCT_NAME "Vorka6"
    COMPANY_NAME "Zelmar DSP"
    COMPANY_WEBSITE "${VORKA6_WEBSITE}"
    VERSION 1.0.0
    PLUGIN_MANUFACTURER_CODE Zelm
    PLUGIN_CODE Vrka
    FORMATS VST3 Standalone
    VST3_CATEGORIES Fx Distortion
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE)

juce_generate_juce_header(Vorka6)

file(GLOB_RECURSE VORKA6_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp
    ${CMAKE_SOURCE_DIR}/widgets/*.cpp
    ${CMAKE_SOURCE_DIR}/standalone/*.cpp)
target_sources(Vorka6 PRIVATE ${VORKA6_SOURCES})
target_include_directories(Vorka6 PUBLIC ${CMAKE_SOURCE_DIR})

target_link_libraries(Vorka6
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        nlohmann_json::nlohmann_json
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

vorka6_sanitized_module(Vorka6_VST3)
