#include "processor/ZelmarConvolution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#if JUCE_DSP_USE_STATIC_FFTW
 #include <fftw3.h>
#endif

// How the engine runs, with B the partition period (the prepared block size rounded up to
// a power of two), N = 2^m * B the transform size and P = N - B the length of a response
// partition. Each period's input is zero-padded to N and transformed; its spectrum stays in
// a history for as long as a later partition needs it (partition k meets the input of
// k * P / B periods earlier). At the first call of a period the older partitions' products
// are summed once; every call then adds the current partial period times partition 0 and
// transforms back, so each output sample is ready in the call that brought its input.
// Whatever falls beyond the period is carried over as overlap.

namespace
{
constexpr int floatsPerLine = 16; // 64 bytes: every array starts aligned for any SIMD width

constexpr int roundUpToLine (int n) noexcept { return (n + floatsPerLine - 1) / floatsPerLine * floatsPerLine; }

// out = acc + x * h, split complex.
void multiplyAdd (float* __restrict outRe, float* __restrict outIm,
                  const float* __restrict accRe, const float* __restrict accIm,
                  const float* __restrict xRe, const float* __restrict xIm,
                  const float* __restrict hRe, const float* __restrict hIm, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        outRe[i] = accRe[i] + xRe[i] * hRe[i] - xIm[i] * hIm[i];
        outIm[i] = accIm[i] + xRe[i] * hIm[i] + xIm[i] * hRe[i];
    }
}

// acc += x * h, split complex.
void accumulate (float* __restrict accRe, float* __restrict accIm,
                 const float* __restrict xRe, const float* __restrict xIm,
                 const float* __restrict hRe, const float* __restrict hIm, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        accRe[i] += xRe[i] * hRe[i] - xIm[i] * hIm[i];
        accIm[i] += xRe[i] * hIm[i] + xIm[i] * hRe[i];
    }
}

// The steps juce::dsp::Convolution takes with Trim::yes: drop the leading and trailing
// samples below -80 dB in every channel; a response entirely below becomes one zero sample.
juce::AudioBuffer<float> trimmed (const juce::AudioBuffer<float>& buffer)
{
    const auto threshold = juce::Decibels::decibelsToGain (-80.0f);
    const auto numSamples = buffer.getNumSamples();
    int begin = numSamples, trailing = numSamples;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        int first = 0;
        while (first < numSamples && std::abs (data[first]) < threshold)
            ++first;
        int last = 0;
        while (last < numSamples && std::abs (data[numSamples - 1 - last]) < threshold)
            ++last;
        begin = juce::jmin (begin, first);
        trailing = juce::jmin (trailing, last);
    }

    if (begin == numSamples)
    {
        juce::AudioBuffer<float> silence (buffer.getNumChannels(), 1);
        silence.clear();
        return silence;
    }

    juce::AudioBuffer<float> result (buffer.getNumChannels(), juce::jmax (1, numSamples - (begin + trailing)));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        result.copyFrom (ch, 0, buffer, ch, begin, result.getNumSamples());
    return result;
}

// juce::dsp::Convolution's resampling: JUCE's ResamplingAudioSource reading the whole
// response from memory, to round (length * rate / responseRate) samples.
juce::AudioBuffer<float> resampled (const juce::AudioBuffer<float>& buffer, double fromRate, double toRate)
{
    if (fromRate == toRate)
        return buffer;

    const auto ratio = fromRate / toRate;
    juce::AudioBuffer<float> source (buffer);
    juce::MemoryAudioSource memory (source, false);
    juce::ResamplingAudioSource resampler (&memory, false, buffer.getNumChannels());

    const auto length = juce::roundToInt (juce::jmax (1.0, buffer.getNumSamples() / ratio));
    resampler.setResamplingRatio (ratio);
    resampler.prepareToPlay (length, fromRate);

    juce::AudioBuffer<float> result (buffer.getNumChannels(), length);
    resampler.getNextAudioBlock ({ &result, 0, length });
    return result;
}

juce::AudioBuffer<float> unitImpulse()
{
    juce::AudioBuffer<float> impulse (1, 1);
    impulse.setSample (0, 0, 1.0f);
    return impulse;
}
} // namespace

#if JUCE_DSP_USE_STATIC_FFTW

// FFTW's planner is not thread-safe: every plan made or destroyed here goes through one lock.
// Execution is thread-safe, and the new-array execute functions neither allocate nor lock
// once the plan is out of place and the arrays are aligned as the planning arrays were.
class ZelmarConvolution::Transform
{
public:
    static constexpr bool inverseIsScaled = false;

    // Spectra are split, the imaginary part imagOffset floats after the real part: a plan
    // applies only to arrays with the separation it was made with.
    Transform (int size, int imagOffset)
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());

        // FFTW_MEASURE overwrites the arrays it plans on: plan on scratch ones.
        auto* in = fftwf_alloc_real ((size_t) size);
        auto* re = fftwf_alloc_real ((size_t) imagOffset * 2);
        auto* im = re + imagOffset;

        fftwf_iodim dim { size, 1, 1 };
        forwardPlan = fftwf_plan_guru_split_dft_r2c (1, &dim, 0, nullptr, in, re, im, FFTW_MEASURE);
        inversePlan = fftwf_plan_guru_split_dft_c2r (1, &dim, 0, nullptr, re, im, in, FFTW_MEASURE | FFTW_DESTROY_INPUT);

        fftwf_free (in);
        fftwf_free (re);
        jassert (forwardPlan != nullptr && inversePlan != nullptr);
    }

    ~Transform()
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        fftwf_destroy_plan (forwardPlan);
        fftwf_destroy_plan (inversePlan);
    }

    // im must lie imagOffset floats after re, here and in inverse.
    void forward (const float* in, float* re, float* im) noexcept
    {
        fftwf_execute_split_dft_r2c (forwardPlan, const_cast<float*> (in), re, im);
    }

    // Destroys re and im.
    void inverse (float* re, float* im, float* out) noexcept
    {
        fftwf_execute_split_dft_c2r (inversePlan, re, im, out);
    }

    static float* allocate (size_t count) { return fftwf_alloc_real (count); }
    static void release (float* p) noexcept { fftwf_free (p); }

private:
    static std::mutex& plannerMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    fftwf_plan forwardPlan = nullptr, inversePlan = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Transform)
};

const char* ZelmarConvolution::getBackendName() noexcept { return "FFTW"; }

#else

// JUCE's built-in FFT, which works in place on interleaved complex data with scratch space
// on the stack, and scales its inverse.
class ZelmarConvolution::Transform
{
public:
    static constexpr bool inverseIsScaled = true;

    Transform (int size, int)
        : fft (juce::roundToInt (std::log2 (size))), n (size), work ((size_t) size * 2, true)
    {
    }

    void forward (const float* in, float* re, float* im) noexcept
    {
        auto* w = work.get();
        juce::FloatVectorOperations::copy (w, in, n);
        fft.performRealOnlyForwardTransform (w, true);
        for (int i = 0; i <= n / 2; ++i)
        {
            re[i] = w[2 * i];
            im[i] = w[2 * i + 1];
        }
    }

    void inverse (float* re, float* im, float* out) noexcept
    {
        auto* w = work.get();
        for (int i = 0; i <= n / 2; ++i)
        {
            w[2 * i] = re[i];
            w[2 * i + 1] = im[i];
        }
        fft.performRealOnlyInverseTransform (w);
        juce::FloatVectorOperations::copy (out, w, n);
    }

    static float* allocate (size_t count)
    {
        return static_cast<float*> (std::aligned_alloc (floatsPerLine * sizeof (float), count * sizeof (float)));
    }
    static void release (float* p) noexcept { std::free (p); }

private:
    juce::dsp::FFT fft;
    int n;
    juce::HeapBlock<float> work;

    JUCE_DECLARE_NON_COPYABLE (Transform)
};

const char* ZelmarConvolution::getBackendName() noexcept { return "JUCE FFT"; }

#endif

void ZelmarConvolution::FloatDeleter::operator() (float* p) const noexcept { Transform::release (p); }

ZelmarConvolution::FloatArray ZelmarConvolution::allocateFloats (size_t count)
{
    // Every array is a whole number of lines, so the total is one too.
    FloatArray array (Transform::allocate (count));
    if (array == nullptr)
        throw std::bad_alloc();
    std::fill (array.get(), array.get() + count, 0.0f);
    return array;
}

ZelmarConvolution::ZelmarConvolution() : loadedResponse (unitImpulse()) {}

ZelmarConvolution::~ZelmarConvolution() = default;

bool ZelmarConvolution::loadImpulseResponse (const void* wavData, size_t wavSize, Trim trim, size_t maxLength)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (wavData, wavSize, false)));

    if (reader == nullptr || reader->sampleRate <= 0.0 || reader->lengthInSamples <= 0)
    {
        loadImpulseResponse (unitImpulse(), 0.0, Trim::no);
        return false;
    }

    const auto fileLength = (size_t) reader->lengthInSamples;
    const auto length = maxLength == 0 ? fileLength : juce::jmin (maxLength, fileLength);
    juce::AudioBuffer<float> buffer (juce::jlimit (1, 2, (int) reader->numChannels), (int) length);
    reader->read (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, buffer.getNumSamples());

    loadImpulseResponse (std::move (buffer), reader->sampleRate, trim);
    return true;
}

void ZelmarConvolution::loadImpulseResponse (juce::AudioBuffer<float> newResponse, double responseSampleRate, Trim trim)
{
    // A rate of 0 marks a response that is used as it is at any rate (the unit impulse).
    if (newResponse.getNumChannels() == 0 || newResponse.getNumSamples() == 0)
    {
        newResponse = unitImpulse();
        responseSampleRate = 0.0;
    }
    if (newResponse.getNumChannels() > 2)
        newResponse.setSize (2, newResponse.getNumSamples(), true);

    loadedResponse = trim == Trim::yes ? trimmed (newResponse) : std::move (newResponse);
    loadedSampleRate = responseSampleRate;
}

int ZelmarConvolution::chooseFFTSize (int responseLength, int period) noexcept
{
    // Relative costs per period, fitted to measurements of this engine: a transform pair
    // per sample per log2 step, a spectral product per bin, the copies per sample.
   #if JUCE_DSP_USE_STATIC_FFTW
    constexpr double transformCost = 1.0, productCost = 1.0, copyCost = 1.0;
   #else
    constexpr double transformCost = 3.0, productCost = 1.0, copyCost = 1.0;
   #endif
    constexpr int largestFFTSize = 1 << 16;

    responseLength = juce::jmax (1, responseLength);
    int best = 2 * period;
    double bestCost = 0.0;

    for (int n = 2 * period; n <= juce::jmax (2 * period, largestFFTSize); n *= 2)
    {
        const auto partitions = (responseLength + (n - period) - 1) / (n - period);
        const auto cost = transformCost * n * std::log2 ((double) n)
                        + productCost * partitions * roundUpToLine (n / 2 + 1)
                        + copyCost * n;
        if (n == 2 * period || cost < bestCost)
        {
            best = n;
            bestCost = cost;
        }
        if (partitions == 1)
            break;
    }
    return best;
}

void ZelmarConvolution::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto prepared = loadedSampleRate > 0.0 ? resampled (loadedResponse, loadedSampleRate, spec.sampleRate)
                                           : loadedResponse;
    if (loadedSampleRate > 0.0)
        prepared.applyGain ((float) (loadedSampleRate / spec.sampleRate));

    const auto length = prepared.getNumSamples();
    const auto period = juce::nextPowerOfTwo (juce::jmax (1, (int) spec.maximumBlockSize));
    const auto size = chooseFFTSize (length, period);
    const auto bins = size / 2 + 1;
    const auto stride = roundUpToLine (bins);
    const auto spectrumFloats = 2 * stride;
    const auto partitions = (length + (size - period) - 1) / (size - period);
    const auto step = size / period - 1;
    const auto historyLength = (partitions - 1) * step + 1;
    const auto numResponseChannels = prepared.getNumChannels();
    const auto numChannels = juce::jmax (1, (int) spec.numChannels);

    // Drop the old engine before building the new one.
    channels.clear();
    storage.reset();
    transform.reset();
    transform = std::make_unique<Transform> (size, stride);

    const auto perChannel = roundUpToLine (size) + historyLength * spectrumFloats + spectrumFloats
                          + roundUpToLine (size - period);
    const auto total = (size_t) numResponseChannels * (size_t) partitions * (size_t) spectrumFloats
                     + (size_t) numChannels * (size_t) perChannel
                     + (size_t) spectrumFloats + (size_t) roundUpToLine (size);
    storage = allocateFloats (total);

    auto* next = storage.get();
    const auto take = [&next] (int count) { auto* p = next; next += count; return p; };

    const float* responseSpectra[2] {};
    auto* spectra = take (numResponseChannels * partitions * spectrumFloats);
    spectrumRe = take (stride);
    spectrumIm = take (stride);
    timeOut = take (roundUpToLine (size));

    // The response's partition spectra, scaled for an inverse that does not scale.
    const auto scale = Transform::inverseIsScaled ? 1.0f : 1.0f / (float) size;
    for (int rc = 0; rc < numResponseChannels; ++rc)
    {
        auto* channelSpectra = spectra + rc * partitions * spectrumFloats;
        responseSpectra[rc] = channelSpectra;
        for (int k = 0; k < partitions; ++k)
        {
            const auto start = k * (size - period);
            std::fill (timeOut, timeOut + size, 0.0f);
            juce::FloatVectorOperations::copy (timeOut, prepared.getReadPointer (rc, start),
                                               juce::jmin (size - period, length - start));
            auto* re = channelSpectra + k * spectrumFloats;
            transform->forward (timeOut, re, re + stride);
            juce::FloatVectorOperations::multiply (re, scale, spectrumFloats);
        }
    }

    channels.resize ((size_t) numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& c = channels[(size_t) ch];
        c.responseSpectra = responseSpectra[juce::jmin (ch, numResponseChannels - 1)];
        c.input = take (roundUpToLine (size));
        c.history = take (historyLength * spectrumFloats);
        c.historyShareRe = take (stride);
        c.historyShareIm = take (stride);
        c.overlap = take (roundUpToLine (size - period));
    }
    jassert (next == storage.get() + total);

    response = std::move (prepared);
    blockSize = period;
    fftSize = size;
    numBins = bins;
    binStride = stride;
    numPartitions = partitions;
    historyStep = step;
    historySize = historyLength;

    reset();
}

void ZelmarConvolution::reset() noexcept
{
    const auto spectrumFloats = 2 * binStride;
    for (auto& c : channels)
    {
        std::fill (c.input, c.input + fftSize, 0.0f);
        std::fill (c.history, c.history + historySize * spectrumFloats, 0.0f);
        std::fill (c.historyShareRe, c.historyShareRe + binStride, 0.0f);
        std::fill (c.historyShareIm, c.historyShareIm + binStride, 0.0f);
        std::fill (c.overlap, c.overlap + (fftSize - blockSize), 0.0f);
        c.position = 0;
        c.current = 0;
    }
}

void ZelmarConvolution::processSamples (const juce::dsp::AudioBlock<const float>& input,
                                        juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto numSamples = (int) juce::jmin (input.getNumSamples(), output.getNumSamples());
    const auto numChannels = juce::jmin (input.getNumChannels(), output.getNumChannels(), channels.size());

    for (size_t ch = 0; ch < numChannels; ++ch)
        processChannel (channels[ch], input.getChannelPointer (ch), output.getChannelPointer (ch), numSamples);

    if (numChannels > 0)
        for (auto ch = numChannels; ch < output.getNumChannels(); ++ch)
            juce::FloatVectorOperations::copy (output.getChannelPointer (ch), output.getChannelPointer (0), numSamples);
}

void ZelmarConvolution::addHistoryShare (Channel& c) noexcept
{
    const auto spectrumFloats = 2 * binStride;
    std::fill (c.historyShareRe, c.historyShareRe + binStride, 0.0f);
    std::fill (c.historyShareIm, c.historyShareIm + binStride, 0.0f);

    auto index = c.current;
    for (int k = 1; k < numPartitions; ++k)
    {
        index += historyStep;
        if (index >= historySize)
            index -= historySize;

        const auto* x = c.history + index * spectrumFloats;
        const auto* h = c.responseSpectra + k * spectrumFloats;
        accumulate (c.historyShareRe, c.historyShareIm, x, x + binStride, h, h + binStride, binStride);
    }
}

void ZelmarConvolution::processChannel (Channel& c, const float* in, float* out, int numSamples) noexcept
{
    const auto spectrumFloats = 2 * binStride;
    const auto carried = fftSize - 2 * blockSize;

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (numSamples - done, blockSize - c.position);
        juce::FloatVectorOperations::copy (c.input + c.position, in + done, n);

        auto* xRe = c.history + c.current * spectrumFloats;
        auto* xIm = xRe + binStride;
        transform->forward (c.input, xRe, xIm);

        if (c.position == 0)
            addHistoryShare (c);

        multiplyAdd (spectrumRe, spectrumIm, c.historyShareRe, c.historyShareIm,
                     xRe, xIm, c.responseSpectra, c.responseSpectra + binStride, binStride);
        transform->inverse (spectrumRe, spectrumIm, timeOut);

        for (int i = 0; i < n; ++i)
            out[done + i] = timeOut[c.position + i] + c.overlap[c.position + i];

        c.position += n;
        done += n;

        if (c.position == blockSize)
        {
            // What lies past this period, relative to the next one.
            for (int i = 0; i < carried; ++i)
                c.overlap[i] = timeOut[blockSize + i] + c.overlap[blockSize + i];
            for (int i = 0; i < blockSize; ++i)
                c.overlap[carried + i] = timeOut[blockSize + carried + i];

            std::fill (c.input, c.input + blockSize, 0.0f);
            c.position = 0;
            c.current = c.current == 0 ? historySize - 1 : c.current - 1;
        }
    }
}
