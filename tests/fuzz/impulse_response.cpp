// Impulse-response bytes -> loadDataToBuffer, at the models' rate and at a rate that resamples.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/state/IRBufferFunctions.h"

namespace
{
juce::WavAudioFormat* format = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::initialiseJuce();
    format = new juce::WavAudioFormat(); // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ZelmarBuffer dest;
    if (loadDataToBuffer (data, size, dest, 44100.0, *format, 0))
    {
        // A readable file once more, cut short and resampled.
        ZelmarBuffer resampled;
        loadDataToBuffer (data, size, resampled, 96000.0, *format, 1000);
    }
    return 0;
}
