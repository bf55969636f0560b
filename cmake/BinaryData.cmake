# Embedded resources: the 28 files, in table order (this order is namedResourceList's).
set(VORKA6_RESOURCE_FILES
    half_octagon.png
    headphones_2.png
    zelmar_logo_black.png
    zelmar_logo_grey.png
    zelmar_logo_white.png
    vorka_6_knob.png
    icon1024.png
    icon512.png
    vorka_6_icon.png
    vorka_6_background.jpg
    folder.svg
    KESTRAM_CAB.wav
    metronome_click.wav
    Lato-Bold.ttf
    Lato-Light.ttf
    Lato-Regular.ttf
    Montserrat-Light.ttf
    Montserrat-Medium.ttf
    Montserrat-Regular.ttf
    Montserrat-SemiBold.ttf
    Zelmar_Font_Bold.ttf
    Zelmar_Font_Light.ttf
    Zelmar_Font_Medium.ttf
    Roboto-Bold.ttf
    Roboto-Light.ttf
    Roboto-Medium.ttf
    Roboto-Regular.ttf
    KESTRAM_DRIVE.json)
list(TRANSFORM VORKA6_RESOURCE_FILES PREPEND ${CMAKE_SOURCE_DIR}/resources/)

juce_add_binary_data(Vorka6BinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${VORKA6_RESOURCE_FILES})

# JUCE's rule depends only on the list of names; regenerate when a file's bytes change too.
add_custom_command(OUTPUT
    ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_Vorka6BinaryData/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${VORKA6_RESOURCE_FILES})

target_link_libraries(Vorka6 PUBLIC Vorka6BinaryData)

# Re-running the asset generators must reproduce the committed files byte for byte.
# It runs no code of this build, so the sanitized build leaves it to the plain one.
if(NOT VORKA6_SANITIZE)
    add_test(NAME resources_reproducible
        COMMAND ${CMAKE_SOURCE_DIR}/tests/run-with-home.sh ${CMAKE_SOURCE_DIR}/tools/check_resources.sh)
    set_tests_properties(resources_reproducible PROPERTIES TIMEOUT 600)
endif()
