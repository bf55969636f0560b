// Standalone settings file bytes -> ~/.config/Vorka6.settings, the app's settings for one run
// (the screen, then JUCE's PropertiesFile), every value read as text and as XML, one change
// saved; the same with the bytes as a value's text. Aborts when a byte of the file is lost, a
// temporary file is left behind, or what JUCE saved does not pass the screen as it is.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/state/ZelmarXmlReader.h"
#include "standalone/ZelmarStandaloneSettings.h"

namespace
{
using Outcome = ZelmarPropertiesFileScreen::Outcome;

// The screen's log lines, one per input, are not wanted.
class QuietLog : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "standalone_settings: %s\n", what);
        std::abort();
    }
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    check (file.loadFileAsData (bytes), "a file the screen left cannot be read");
    return bytes;
}

// MemoryBlock's own comparison hands memcmp a null pointer for empty blocks.
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
}

void checkScreened (const ZelmarPropertiesFileScreen::Result& result, const juce::File& file, const juce::MemoryBlock& input)
{
    const auto copied = result.copy != juce::File();
    check (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories) == (copied ? 2 : 1),
           "files other than the settings file and its copy");
    if (copied)
        check (sameBytes (contentOf (result.copy), input), "the copy is not the file as it was");

    switch (result.outcome)
    {
        case Outcome::unchanged:
        case Outcome::leftInPlace:
            check (sameBytes (contentOf (file), input), "the file changed");
            break;
        case Outcome::setAside:
            check (copied, "a file set aside without a copy");
            break;
        case Outcome::rewritten:
            check (copied == (result.valuesLeftOut > 0), "values left out without a copy, or a copy for nothing");
            break;
        case Outcome::noFile:
            check (false, "the file was not found");
            break;
    }
}

// The file bytes through one run of the app's settings, then the checks.
void runOnce (const juce::MemoryBlock& input)
{
    static const auto options = ZelmarStandaloneSettings::getOptions();
    const auto file = options.getDefaultFile();

    // Only this input's files, in the throw-away HOME's settings folder.
    file.getParentDirectory().deleteRecursively();
    fuzz::writeFile (file, static_cast<const uint8_t*> (input.getData()), input.getSize());
    if (input.isEmpty())
        check (file.create().wasOk(), "cannot make an empty file"); // writing no bytes removes the file

    bool savedToFile = false;
    {
        ZelmarStandaloneSettings settings (options);
        checkScreened (settings.getScreenResult(), file, input);
        savedToFile = settings.isSavedToFile();

        // As StandalonePluginHolder reads its values (the audio set-up as XML), and as a save
        // parses each of them with JUCE's parser.
        auto& values = settings.get();
        const auto keys = values.getAllProperties().getAllKeys();
        for (const auto& key : keys)
        {
            (void) values.getValue (key);
            (void) values.getXmlValue (key);
        }
        values.setValue ("shouldMuteInput", ! values.getBoolValue ("shouldMuteInput", true));
        check (settings.saveIfNeeded(), "the settings could not be saved");
    }

    if (savedToFile)
    {
        const auto saved = contentOf (file);
        const auto again = ZelmarPropertiesFileScreen::screen (file);
        check (again.outcome == Outcome::unchanged, "what JUCE saved does not pass the screen as it is");
        check (sameBytes (contentOf (file), saved), "what JUCE saved was changed");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    static QuietLog log;
    juce::Logger::setCurrentLogger (&log);
    return 0;
}

// The bytes as the settings file, and as one value's text in a file PropertiesFile wrote, so
// that what the screen keeps of such texts reaches JUCE's parser on the save.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    runOnce (juce::MemoryBlock (data, size));

    if (ZelmarXmlReader::isStrictUTF8 (data, size))
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "audioSetup");
        value->setAttribute ("val", juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));
        const auto text = properties.toString();
        runOnce (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    fuzz::drainMessages();
    return 0;
}
