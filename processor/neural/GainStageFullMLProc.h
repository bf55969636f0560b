#pragma once

#include <JuceHeader.h>

#include "processor/neural/DcBlocker.h"
#include "processor/neural/ZelmarNN.h"

#include <array>
#include <atomic>

/** Recurrent layer type of a drive model. */
enum ModelType : int
{
    LSTM = 0,
    GRU = 1
};

/** Hidden size of a drive model, as an index: Size8 (0) to Size64 (14). */
enum ModelSize : int
{
    Size8 = 0,
    Size10,
    Size12,
    Size14,
    Size16,
    Size18,
    Size20,
    Size22,
    Size24,
    Size26,
    Size28,
    Size30,
    Size32,
    Size48,
    Size64
};

/** One channel's drive network: N-unit LSTM on (audio, conditioning), then one dense output. */
template <int N>
struct LSTMFullModel1L
{
    double sampleRate = 44100.0;
    ZelmarNN::ModelT<float, 2, 1,
                     ZelmarNN::LSTMLayerT<float, 2, N, ZelmarNN::SampleRateCorrectionMode::LinInterp>,
                     ZelmarNN::DenseT<float, N, 1>>
        model;
};

template <int N>
struct GRUFullModel1L
{
    double sampleRate = 44100.0;
    ZelmarNN::ModelT<float, 2, 1,
                     ZelmarNN::GRULayerT<float, 2, N, ZelmarNN::SampleRateCorrectionMode::LinInterp>,
                     ZelmarNN::DenseT<float, N, 1>>
        model;
};

/** JUCE's linear smoother, also telling how many steps its ramp has left. */
class ConditioningSmoother : public juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
{
public:
    int getRemainingSteps() const noexcept { return this->countdown; }
};

/** The neural drive: runs the current model variant sample by sample over up to two channels
    in place, with a per-channel conditioning input, a silence gate and a 10 Hz DC blocker.
    Every variant (2 types x 15 sizes x 2 channels) is built up front; loading writes weights.

    The gate decides per sample, so the output never depends on how the host splits its blocks:
    a sample is left as it is when it and every sample of the silenceHoldSeconds before it are
    at or below -130 dBFS on every channel. Nothing advances on such samples unless the
    conditioning is ramping or stopped less than silenceHoldSeconds ago: then the networks,
    smoothers and DC blocker run on behind the gate until the ramp and the networks' answer to
    it have settled, so nothing of a move made in silence is heard and the next sound starts
    at the new value's silent state.

    prepare, setNewModel and reset must not run while processBlock runs on the same object. */
class GainStageFullMLProc
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int warmUpSamples = 5000;
    static constexpr float smoothingSeconds = 0.2f;
    static constexpr float gateDb = -130.0f;
    // How long every channel must stay at or below the gate before samples are skipped. Inside
    // a signal the gate is met only around zero crossings, for well under a millisecond at any
    // audible pitch and level; once a signal stops, the networks' decay and the 10 Hz DC
    // blocker's ring-out take about this long to fall more than 120 dB below it, so stopping
    // them then leaves no step.
    static constexpr double silenceHoldSeconds = 0.3;

    GainStageFullMLProc();

    void prepare (double newSampleRate, int newBlockSize);

    /** Loads the model text (dataSize bytes at data) into both channel slots of (type, size)
        and makes that the current variant. Text that is not JSON or does not fit the variant
        is refused: false, nothing written, the previous variant stays current. With
        resetAfterLoad the runtime is reset (and put back in service) either way; without it
        a loaded model waits for the next reset, while a refused one leaves things as they were. */
    bool setNewModel (const char* data, int dataSize, ModelType type, ModelSize size, bool resetAfterLoad);

    /** The loading step of setNewModel: true when both slots took the model. */
    bool loadModel (const char* data, int dataSize, ModelType type, ModelSize size);

    /** Processes channels 0 and 1 in place; further channels are left untouched. Passes the
        block through while loading and before any model has loaded, and leaves the samples of
        a long silence as they are (see above). */
    void processBlock (juce::AudioBuffer<float>& buffer);

    void processCurrentModel (juce::AudioBuffer<float>& buffer);

    /** Clears the current variant's state, snaps the smoothers to their targets, warms the
        models up on silence at the conditioning target, settles the DC blocker on the silent
        output they then give (so the next sound starts without a step) and clears the loading
        flag. */
    void reset();

    bool hasLoadedModel() const noexcept { return modelLoaded.load(); }

    /** silenceHoldSeconds at the current sample rate, rounded up. */
    int getSilenceHoldSamples() const noexcept { return silenceHoldSamples; }

    /** Calls f with the slot pair (std::array of 2) of (type, size); false if there is none. */
    template <typename F>
    bool withVariant (int type, int size, F&& f);

    std::array<LSTMFullModel1L<8>, 2> lstm8;
    std::array<LSTMFullModel1L<10>, 2> lstm10;
    std::array<LSTMFullModel1L<12>, 2> lstm12;
    std::array<LSTMFullModel1L<14>, 2> lstm14;
    std::array<LSTMFullModel1L<16>, 2> lstm16;
    std::array<LSTMFullModel1L<18>, 2> lstm18;
    std::array<LSTMFullModel1L<20>, 2> lstm20;
    std::array<LSTMFullModel1L<22>, 2> lstm22;
    std::array<LSTMFullModel1L<24>, 2> lstm24;
    std::array<LSTMFullModel1L<26>, 2> lstm26;
    std::array<LSTMFullModel1L<28>, 2> lstm28;
    std::array<LSTMFullModel1L<30>, 2> lstm30;
    std::array<LSTMFullModel1L<32>, 2> lstm32;
    std::array<LSTMFullModel1L<48>, 2> lstm48;
    std::array<LSTMFullModel1L<64>, 2> lstm64;

    std::array<GRUFullModel1L<8>, 2> gru8;
    std::array<GRUFullModel1L<10>, 2> gru10;
    std::array<GRUFullModel1L<12>, 2> gru12;
    std::array<GRUFullModel1L<14>, 2> gru14;
    std::array<GRUFullModel1L<16>, 2> gru16;
    std::array<GRUFullModel1L<18>, 2> gru18;
    std::array<GRUFullModel1L<20>, 2> gru20;
    std::array<GRUFullModel1L<22>, 2> gru22;
    std::array<GRUFullModel1L<24>, 2> gru24;
    std::array<GRUFullModel1L<26>, 2> gru26;
    std::array<GRUFullModel1L<28>, 2> gru28;
    std::array<GRUFullModel1L<30>, 2> gru30;
    std::array<GRUFullModel1L<32>, 2> gru32;
    std::array<GRUFullModel1L<48>, 2> gru48;
    std::array<GRUFullModel1L<64>, 2> gru64;

    /** Conditioning input per channel; the owner sets both targets. */
    std::array<ConditioningSmoother, 2> conditioningSmoothers;

    juce::AudioBuffer<float> buffer;

    ModelType modelType = LSTM;
    ModelSize modelSize = Size32;
    std::atomic<bool> modelLoading { false };
    double sampleRate = 44100.0;
    const double modelSampleRate = 44100.0;
    int blockSize = 512;
    DcBlocker dcBlocker;

private:
    /** Runs the current variant over samples [start, start + count) of each channel. */
    void runNetworks (float* const* channels, int numChannels, int start, int count);
    /** Network, then DC blocker, over samples [start, start + count). */
    void processRange (float* const* channels, int numChannels, int start, int count);
    /** The same, leaving the samples as they are. */
    void advanceUnheard (const float* const* channels, int numChannels, int start, int count);

    std::atomic<bool> modelLoaded { false };
    int silenceHoldSamples = 0;
    // Silent frames in a row before the next sample, up to silenceHoldSamples; at the hold the
    // runtime stands in silence. The warm-up in reset counts as a long silence.
    int silentRun = 0;
    // Processed frames in a row before the next sample with the conditioning at rest, up to
    // silenceHoldSamples; below it the networks still settle on a move.
    int steadyRun = 0;

    JUCE_DECLARE_NON_COPYABLE (GainStageFullMLProc)
};

template <typename F>
bool GainStageFullMLProc::withVariant (int type, int size, F&& f)
{
    if (type == LSTM)
    {
        switch (size)
        {
            case Size8: f (lstm8); return true;
            case Size10: f (lstm10); return true;
            case Size12: f (lstm12); return true;
            case Size14: f (lstm14); return true;
            case Size16: f (lstm16); return true;
            case Size18: f (lstm18); return true;
            case Size20: f (lstm20); return true;
            case Size22: f (lstm22); return true;
            case Size24: f (lstm24); return true;
            case Size26: f (lstm26); return true;
            case Size28: f (lstm28); return true;
            case Size30: f (lstm30); return true;
            case Size32: f (lstm32); return true;
            case Size48: f (lstm48); return true;
            case Size64: f (lstm64); return true;
            default: return false;
        }
    }
    if (type == GRU)
    {
        switch (size)
        {
            case Size8: f (gru8); return true;
            case Size10: f (gru10); return true;
            case Size12: f (gru12); return true;
            case Size14: f (gru14); return true;
            case Size16: f (gru16); return true;
            case Size18: f (gru18); return true;
            case Size20: f (gru20); return true;
            case Size22: f (gru22); return true;
            case Size24: f (gru24); return true;
            case Size26: f (gru26); return true;
            case Size28: f (gru28); return true;
            case Size30: f (gru30); return true;
            case Size32: f (gru32); return true;
            case Size48: f (gru48); return true;
            case Size64: f (gru64); return true;
            default: return false;
        }
    }
    return false;
}
