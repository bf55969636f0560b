#pragma once

#include <JuceHeader.h>

#include <memory>
#include <vector>

// Zero-latency, uniformly partitioned FFT convolution with a fixed impulse response.
// Everything is built in prepare (plans, spectra, history), so process neither allocates
// nor waits on a lock (on JUCE's built-in FFT it takes that FFT's own spin lock, which only
// this instance's processing ever holds). The response is held the way juce::dsp::Convolution holds it when loaded
// with Stereo::yes and Normalise::no: at most two channels, optionally trimmed below
// -80 dB, resampled to the prepared rate and scaled by (response rate / prepared rate).
// A mono response serves every channel.
class ZelmarConvolution
{
public:
    enum class Trim { no, yes };

    ZelmarConvolution();
    ~ZelmarConvolution();

    // Keeps a response for the next prepare (message or host thread, never the audio thread).
    // The WAV data must be trusted (an embedded resource): it is decoded with JUCE's readers.
    // Returns false, keeping a unit impulse, when the data cannot be read.
    bool loadImpulseResponse (const void* wavData, size_t wavSize, Trim trim, size_t maxLength = 0);
    void loadImpulseResponse (juce::AudioBuffer<float> response, double responseSampleRate, Trim trim);

    // Builds the engine for the kept response at the prepared sample rate (a rate that is not
    // finite and positive runs the response at its own rate); allocates and plans.
    // fftSizeToUse, if given, must be a power of two of at least smallestFFTSize of the
    // partition period; 0 leaves the choice to chooseFFTSize.
    void prepare (const juce::dsp::ProcessSpec& spec, int fftSizeToUse = 0);
    void reset() noexcept;

    template <typename Context>
    void process (const Context& context) noexcept
    {
        if (context.isBypassed)
            return;
        processSamples (context.getInputBlock(), context.getOutputBlock());
    }

    // Channels above the prepared count get a copy of the first output channel.
    void processSamples (const juce::dsp::AudioBlock<const float>& input,
                         juce::dsp::AudioBlock<float>& output) noexcept;

    // Length of the prepared response in samples (0 before the first prepare).
    int getCurrentIRSize() const noexcept { return response.getNumSamples(); }
    int getLatency() const noexcept { return 0; }

    // The response as prepared, one or two channels.
    const juce::AudioBuffer<float>& getCurrentResponse() const noexcept { return response; }

    // Partition period and transform size chosen by the last prepare.
    int getBlockSize() const noexcept { return blockSize; }
    int getFFTSize() const noexcept { return fftSize; }

    // "FFTW" or "JUCE FFT": the transform this build runs on.
    static const char* getBackendName() noexcept;

    // Transform size for a response length and partition period: the cheapest power of two
    // from smallestFFTSize (twice the period, at least 16) up, under a cost model of the
    // transforms and the spectral products.
    static int chooseFFTSize (int responseLength, int period) noexcept;
    static int smallestFFTSize (int period) noexcept;

    // The largest size chooseFFTSize picks, unless smallestFFTSize of the period is larger.
    static constexpr int largestFFTSize = 1 << 16;

private:
    class Transform;

    // Per audio channel: the period's input, its spectra history, the history's share of
    // the period's output spectrum and the overlap carried into later periods.
    struct Channel
    {
        const float* responseSpectra = nullptr;
        float* input = nullptr;
        float* history = nullptr;
        float* historyShare = nullptr;
        float* overlap = nullptr;
        int position = 0, current = 0;
    };

    struct FloatDeleter { void operator() (float*) const noexcept; };
    using FloatArray = std::unique_ptr<float[], FloatDeleter>;
    static FloatArray allocateFloats (size_t count);

    void processChannel (Channel& channel, const float* in, float* out, int numSamples) noexcept;
    void addHistoryShare (Channel& channel) noexcept;

    juce::AudioBuffer<float> loadedResponse;
    double loadedSampleRate = 0.0;

    juce::AudioBuffer<float> response;
    int blockSize = 0, fftSize = 0, binStride = 0;
    int numPartitions = 0, historyStep = 0, historySize = 0;

    std::unique_ptr<Transform> transform;
    FloatArray storage;
    std::vector<Channel> channels;
    std::vector<const float*> olderSpectra; // the history spectra partitions 1, 2... meet
    void (*sumOfProducts) (float*, const float* const*, const float*, int, int, int) noexcept = nullptr;
    void (*productInterleaved) (float*, const float*, const float*, const float*, int) noexcept = nullptr;
    float* timeOut = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmarConvolution)
};
