// Impulse-response bytes -> loadDataToBuffer at 44.1 kHz and, for a readable file, once more
// at a rate that resamples.

#include "tests/fuzz/FuzzSupport.h"

#include "processor/state/IRBufferFunctions.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::fixture<juce::WavAudioFormat>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& format = fuzz::fixture<juce::WavAudioFormat>();
    ZelmarBuffer dest;
    if (loadDataToBuffer (data, size, dest, 44100.0, format, 0))
    {
        // A readable file once more, cut short and resampled.
        ZelmarBuffer resampled;
        loadDataToBuffer (data, size, resampled, 96000.0, format, 1000);
    }
    return 0;
}
