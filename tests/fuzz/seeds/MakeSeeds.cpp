// fuzz_seeds <folder>: writes seeds that the product itself makes into <folder>/<target>/:
// host states, preset files, settings files (the plug-in's, and the standalone app's as JUCE's
// PropertiesFile writes them) and WAV files. Run it with a throw-away HOME
// (tests/run-with-home.sh), since it saves presets and settings under HOME.

#include <JuceHeader.h>

#include "processor/Processor.h"
#include "processor/state/IRBufferFunctions.h"
#include "processor/state/SettingsManager.h"
#include "standalone/ZelmarStandaloneSettings.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{
// Set once in main before the writers run; put() resolves every seed path against it.
juce::File outFolder;

// Writes one seed as <target>/<name> under the output folder, replacing a seed of that name. A
// failure ends the program with status 1. The block must not be empty, since replaceWithData
// deletes the file when given no bytes.
void put (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    auto file = outFolder.getChildFile (target).getChildFile (name);
    file.getParentDirectory().createDirectory();
    if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        std::exit (1);
    }
}

// Ends the run when the file cannot be read, so a save that left no file cannot pass as an empty
// seed.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
    {
        std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
        std::exit (1);
    }
    return block;
}

// Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
// expects 0 to 1. The id must be one the processor declares.
void setParameter (Processor& p, const juce::String& id, float plainValue)
{
    auto* param = p.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

// One processor serves all the seeds here, so order matters: the first state is taken before any
// preset is saved, and nothing here resets the parameters between it and "named-preset.bin".
void writeStates()
{
    // A fresh instance's state is the golden blob of tests/fixtures/state, which scripts/fuzz adds.
    Processor p;
    juce::MemoryBlock block;

    setParameter (p, "model", 11.0f);
    setParameter (p, "mono-input", 1.0f);
    p.getStateInformation (block);
    put ("host_state", "modified-mono.bin", block);

    auto& manager = p.stateAndPresetManager;
    manager.presetWasModified = false;
    if (manager.savePreset ("Warm Drive", false).failed())
        std::exit (1);
    // Read back from the preset folder rather than built here, so the seed holds exactly the bytes
    // savePreset wrote.
    put ("preset_file", "warm-drive.xml", fileBytes (StateAndPresetManager::presetDirectory.getChildFile ("Warm Drive.xml")));
    p.getStateInformation (block);
    put ("host_state", "named-preset.bin", block);

    setParameter (p, "model", 0.0f);
    manager.presetWasModified = false;
    if (manager.savePreset ("1 Up, Edge & Co.", false).failed())
        std::exit (1);
    // The preset name ends in a full stop, so adding ".xml" gives two in a row. It also starts
    // with a digit and holds an ampersand, which XML has to escape.
    put ("preset_file", "odd-name.xml", fileBytes (StateAndPresetManager::presetDirectory.getChildFile ("1 Up, Edge & Co..xml")));
}

// Takes the settings file twice from one new SettingsManager: as first written, then with four
// values set.
void writeSettings()
{
    const auto file = SettingsManager::getDefaultSettingsFile();
    // The instance goes before its file, so nothing it holds or writes on its way out can end up
    // in the fresh file.
    SettingsManager::deleteInstance();
    file.deleteFile();

    auto* settings = SettingsManager::getInstance();
    // Relies on getInstance having written the file already; otherwise fileBytes ends the run
    // here.
    put ("settings_file", "fresh.xml", fileBytes (file));

    // One value for each typed setter. No save is called before the next read, so the setters
    // themselves must have brought the file up to date.
    settings->setStringSetting ("Last-IR-Directory", "/home/user/Impulse Responses/Cab & Room");
    settings->setBoolSetting ("Dark", true);
    settings->setDoubleSetting ("Zoom", 1.25);
    settings->setIntSetting ("Window-Width", 1000);
    put ("settings_file", "four-keys.xml", fileBytes (file));
    SettingsManager::deleteInstance();
}

// The standalone app's settings as its PropertiesFile saves them, with what JUCE's standalone
// plug-in holder stores: the audio set-up as XML, the input mute, the plug-in state in base64.
void writeStandaloneSettings()
{
    auto options = ZelmarStandaloneSettings::getOptions();
    // A negative delay turns off PropertiesFile's timed saving, leaving the explicit save() below
    // to write the file.
    options.millisecondsBeforeSaving = -1;
    const auto file = options.getDefaultFile();

    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", "HDA Intel PCH, ALC3246 Analog; Front output / input");
    setup.setAttribute ("audioInputDeviceName", "USB Audio CODEC <2>, USB Audio & \"Line\"");
    setup.setAttribute ("audioDeviceRate", 48000.0);
    setup.setAttribute ("audioDeviceBufferSize", 256);
    // Channel sets are stored as binary digits in text, so "11" means the first two channels.
    setup.setAttribute ("audioDeviceInChans", "11");
    setup.setAttribute ("audioDeviceOutChans", "11");
    auto* midi = setup.createNewChildElement ("MIDIINPUT");
    midi->setAttribute ("name", "Midi Through Port-0");
    midi->setAttribute ("identifier", "14-0");

    juce::MemoryBlock state;
    Processor().getStateInformation (state);

    // PropertiesFile loads whatever file exists when it is constructed, so the old one is deleted
    // first; otherwise values from the previous seed would carry over. The inner scope closes the
    // object before the file is read.
    auto save = [&] (const char* name, const std::function<void (juce::PropertiesFile&)>& fill)
    {
        file.deleteFile();
        {
            juce::PropertiesFile props (options);
            fill (props);
            if (! props.save())
                std::exit (1);
        }
        put ("standalone_settings", name, fileBytes (file));
    };

    save ("first-run.settings", [&] (juce::PropertiesFile& props)
    {
        // The element is stored as text, but on saving PropertiesFile finds that the text parses
        // as XML and nests it as a child element instead of an attribute.
        props.setValue ("audioSetup", &setup);
        props.setValue ("shouldMuteInput", true);
        // This is MemoryBlock's own encoding, which puts the byte count and a dot before the
        // characters, not standard base64.
        props.setValue ("filterState", state.toBase64Encoding());
    });
    save ("texts.settings", [&] (juce::PropertiesFile& props)
    {
        props.setValue ("shouldMuteInput", false);
        // These texts resemble markup or hold characters that an attribute must escape: angle
        // brackets, ampersands, quotes, and line breaks and tabs, which an XML parser would
        // otherwise turn into spaces.
        props.setValue ("lastStateFile", "<none>");
        props.setValue ("deviceName", "  << none >> & more");
        props.setValue ("note", "a < b, \"c\" & 'd'\r\n\tend");
        props.setValue ("windowX", 120);
    });

    // The loop adds 31 elements, each inside the last, so with the root the set-up is 32 levels
    // deep and the text sits in the innermost one.
    juce::XmlElement deep ("DEVICESETUP");
    auto* level = &deep;
    for (int i = 1; i < 32; ++i)
        level = level->createNewChildElement ("LEVEL");
    level->addTextElement ("bottom");
    save ("deep-set-up.settings", [&] (juce::PropertiesFile& props) { props.setValue ("audioSetup", &deep); });
    file.deleteFile();
}

// A decaying cosine that starts at 0.5 and never exceeds it, so no sample format clips. Each
// channel runs one sample ahead of the one before, which keeps the channels distinct.
juce::AudioBuffer<float> tone (int channels, int frames)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < frames; ++n)
            buffer.setSample (ch, n, 0.5f * std::exp (-0.05f * (float) n) * std::cos (0.3f * (float) (n + ch)));
    return buffer;
}

void writeWav (const juce::String& name, int channels, int bits, double rate, const juce::StringPairArray& metadata)
{
    juce::WavAudioFormat format;
    juce::MemoryBlock block;
    auto buffer = tone (channels, 48);
    {
        // The writer owns the stream, and the WAV header and the block's size are final only once
        // both are destroyed, hence the scope that ends before put().
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::MemoryOutputStream (block, false), rate, (unsigned int) channels,
                                    bits, metadata, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            std::exit (1);
    }
    put ("impulse_response", name, block);
}

void writeImpulseResponses()
{
    juce::WavAudioFormat format;
    // These two go through the product's own saving function; the remaining files come from JUCE's
    // writer directly.
    for (double rate : { 44100.0, 48000.0 })
    {
        auto buffer = tone (1, 64);
        juce::MemoryBlock block;
        saveBufferToMemoryBlock (buffer, block, rate, format);
        put ("impulse_response", "saved-" + juce::String ((int) rate) + ".wav", block);
    }

    writeWav ("stereo-24-96k.wav", 2, 24, 96000.0, {});
    writeWav ("mono-32-float.wav", 1, 32, 44100.0, {});
    writeWav ("mono-8.wav", 1, 8, 22050.0, {});
    writeWav ("six-channel-16.wav", 6, 16, 48000.0, {});

    juce::StringPairArray metadata;
    metadata.set (juce::WavAudioFormat::bwavDescription, "cabinet");
    metadata.set (juce::WavAudioFormat::bwavOriginator, "Vorka6");
    metadata.set (juce::WavAudioFormat::bwavTimeReference, "1234");
    metadata.set (juce::WavAudioFormat::riffInfoArtist, "Zelmar DSP");
    metadata.set (juce::WavAudioFormat::riffInfoComment, "seed");
    metadata.set ("MidiUnityNote", "60");
    // JUCE looks for numbered entries only up to the stated count, so Loop0 needs a count of 1
    // here, as Cue0 and CueLabel0 do below. Loop points 4 and 40 and cue offset 8 lie within the
    // 48 frames of writeWav.
    metadata.set ("NumSampleLoops", "1");
    metadata.set ("Loop0Start", "4");
    metadata.set ("Loop0End", "40");
    metadata.set ("NumCuePoints", "1");
    metadata.set ("Cue0Identifier", "1");
    metadata.set ("Cue0Offset", "8");
    metadata.set ("NumCueLabels", "1");
    // Matches Cue0Identifier, which ties the label to that cue point.
    metadata.set ("CueLabel0Identifier", "1");
    metadata.set ("CueLabel0Text", "hit");
    metadata.set (juce::WavAudioFormat::acidTempo, "120");
    writeWav ("mono-16-metadata.wav", 1, 16, 44100.0, metadata);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative argument is taken from the working directory; an absolute one is used as it is.
    outFolder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // Has to come before the writers, which delete settings files and save presets under HOME.
    if (! juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().contains ("vorka6-test-home"))
    {
        std::fprintf (stderr, "run fuzz_seeds through tests/run-with-home.sh\n");
        return 2;
    }

    writeStates();
    writeSettings();
    writeStandaloneSettings();
    writeImpulseResponses();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
