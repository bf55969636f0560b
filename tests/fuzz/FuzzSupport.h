#pragma once

// Shared set-up of the libFuzzer targets in this folder.

#include <JuceHeader.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// libFuzzer's entry points, which every target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzz
{
// JUCE with a message manager on the fuzzing thread, for the whole run. Refuses to run
// outside a throw-away HOME (tests/run-with-home.sh), since the targets write preset and
// settings files under it; the folders are fixed when the program loads, so HOME has to be
// set before it starts. JUCE is never shut down: libFuzzer ends the run with exit(), after
// JUCE's own statics may have gone, and what the targets keep stays reachable.
inline void initialiseJuce()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    if (! home.contains ("vorka6-test-home"))
    {
        std::fprintf (stderr, "run the fuzz targets through tests/run-with-home.sh (HOME is %s)\n",
                      home.toRawUTF8());
        std::exit (2);
    }

    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juce);
}

// The target's fixture: made on first use, once JUCE is up, and kept for the whole run.
template <typename Fixture>
Fixture& fixture()
{
    static auto* instance = (initialiseJuce(), new Fixture());
    return *instance;
}

// Runs every message posted so far (asynchronous calls, timer callbacks), so that nothing
// piles up from one input to the next. Returns as soon as the queue has been worked through.
inline void drainMessages()
{
    auto* mm = juce::MessageManager::getInstance();
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    for (int i = 0; ! reached && i < 100000; ++i)
        mm->runDispatchLoopUntil (0);
}

// The input as a file's content, written in one piece.
inline void writeFile (const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    if (! file.replaceWithData (data, size))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
}
} // namespace fuzz
