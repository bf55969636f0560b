#include "processor/ZelmarConvolution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if JUCE_DSP_USE_STATIC_FFTW
 #include <dlfcn.h>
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

constexpr int binsPerStep = 16; // a line: the kernels keep 16 bins of the sum in registers

// The spectral products over whole lines of bins. Spectra are split complex (the imaginary
// parts `stride` floats after the real ones), which the products vectorise best on; the
// transforms run fastest on interleaved data, so the last product is written interleaved.
//   sumOfProducts:        sum = sum over k < count of x[k] * (h + k * hStep)
//   productInterleaved:   out = base + x * h, out interleaved
// The bodies are compiled once plainly and, on x86, once more for AVX2 with FMA.
#if defined(__GNUC__) || defined(__clang__)
 #define ZELMAR_ALWAYS_INLINE inline __attribute__ ((always_inline))
#else
 #define ZELMAR_ALWAYS_INLINE inline
#endif

ZELMAR_ALWAYS_INLINE void sumOfProductsBody (float* sum, const float* const* x, const float* h,
                                             int hStep, int count, int stride) noexcept
{
    for (int b = 0; b < stride; b += binsPerStep)
    {
        float re[binsPerStep] {}, im[binsPerStep] {};

        for (int k = 0; k < count; ++k)
        {
            const auto* __restrict xr = x[k] + b;
            const auto* __restrict xi = x[k] + stride + b;
            const auto* __restrict hr = h + k * hStep + b;
            const auto* __restrict hi = h + k * hStep + stride + b;
            for (int j = 0; j < binsPerStep; ++j)
            {
                re[j] += xr[j] * hr[j];
                re[j] -= xi[j] * hi[j];
                im[j] += xr[j] * hi[j];
                im[j] += xi[j] * hr[j];
            }
        }

        auto* __restrict sumRe = sum + b;
        auto* __restrict sumIm = sum + stride + b;
        for (int j = 0; j < binsPerStep; ++j)
        {
            sumRe[j] = re[j];
            sumIm[j] = im[j];
        }
    }
}

ZELMAR_ALWAYS_INLINE void productInterleavedBody (float* __restrict out, const float* __restrict base,
                                                  const float* __restrict x, const float* __restrict h,
                                                  int stride) noexcept
{
    for (int i = 0; i < stride; ++i)
    {
        out[2 * i] = base[i] + x[i] * h[i] - x[stride + i] * h[stride + i];
        out[2 * i + 1] = base[stride + i] + x[i] * h[stride + i] + x[stride + i] * h[i];
    }
}

void sumOfProductsPlain (float* sum, const float* const* x, const float* h, int hStep, int count, int stride) noexcept
{
    sumOfProductsBody (sum, x, h, hStep, count, stride);
}

void productInterleavedPlain (float* out, const float* base, const float* x, const float* h, int stride) noexcept
{
    productInterleavedBody (out, base, x, h, stride);
}

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #define ZELMAR_X86_KERNELS 1

__attribute__ ((target ("avx2,fma")))
void sumOfProductsAvx2 (float* sum, const float* const* x, const float* h, int hStep, int count, int stride) noexcept
{
    sumOfProductsBody (sum, x, h, hStep, count, stride);
}

__attribute__ ((target ("avx2,fma")))
void productInterleavedAvx2 (float* out, const float* base, const float* x, const float* h, int stride) noexcept
{
    productInterleavedBody (out, base, x, h, stride);
}

bool cpuHasAvx2() noexcept { return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"); }
#else
 #define ZELMAR_X86_KERNELS 0
#endif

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

// Both transforms: forward from N real samples to a split spectrum (N / 2 + 1 bins, the
// imaginary parts `stride` floats after the real ones); inverse from the interleaved spectrum
// in spectrum() to N real samples, in the array given or in one of its own, whichever it
// returns. Neither allocates nor locks.
#if JUCE_DSP_USE_STATIC_FFTW

// Interleaved complex to split (the padding bins stay zero).
static void deinterleave (float* __restrict split, const float* __restrict interleaved, int bins, int stride) noexcept
{
    for (int i = 0; i < bins; ++i)
    {
        split[i] = interleaved[2 * i];
        split[stride + i] = interleaved[2 * i + 1];
    }
}

// FFTW's planner is not thread-safe, and the one libfftw3f of a process is shared by every
// plug-in and library in it that plans with it, each under a lock of its own or none.
// fftwf_make_planner_thread_safe (libfftw3f_threads) hooks FFTW's own lock into the library
// itself, around every plan made or destroyed there by anyone. It is installed before this
// class plans for the first time; the library with the hook's code is then kept loaded for
// the process's life, since libfftw3f, which calls it, may outlive this module.
static void makeFftwPlannerThreadSafe()
{
    [[maybe_unused]] static const bool installed = [] {
        Dl_info info {};
        if (dladdr (reinterpret_cast<void*> (&fftwf_make_planner_thread_safe), &info) != 0 && info.dli_fname != nullptr)
            dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // never closed
        fftwf_make_planner_thread_safe();
        return true;
    }();
}

// Plans are out of place and every array is 64-byte aligned, as the planning arrays were, so
// the new-array execute functions apply them to any of them.
class ZelmarConvolution::Transform
{
public:
    static constexpr bool inverseIsScaled = false;

    Transform (int size, int imagOffset)
        : n (size), stride (imagOffset), interleaved (allocate ((size_t) imagOffset * 2))
    {
        makeFftwPlannerThreadSafe();

        // Estimated plans: measured ones (FFTW_MEASURE) made this engine no faster, took
        // 75-230 ms at the first prepare of a size and differ from run to run. Buffered
        // solvers are left out: past a size they take their buffers from the heap per call.
        // Plan on scratch arrays, so a planner that writes to them touches nothing in use.
        constexpr auto flags = FFTW_ESTIMATE | FFTW_NO_BUFFERING;
        auto* in = allocate ((size_t) roundUpToLine (size));
        auto* out = allocate ((size_t) imagOffset * 2);
        auto* complex = reinterpret_cast<fftwf_complex*> (out);
        forwardPlan = fftwf_plan_dft_r2c_1d (size, in, complex, flags);
        inversePlan = fftwf_plan_dft_c2r_1d (size, complex, in, flags | FFTW_DESTROY_INPUT);
        release (in);
        release (out);
        jassert (forwardPlan != nullptr && inversePlan != nullptr);
    }

    ~Transform()
    {
        fftwf_destroy_plan (forwardPlan);
        fftwf_destroy_plan (inversePlan);
        release (interleaved);
    }

    void forward (const float* in, float* split) noexcept
    {
        fftwf_execute_dft_r2c (forwardPlan, const_cast<float*> (in), reinterpret_cast<fftwf_complex*> (interleaved));
        deinterleave (split, interleaved, n / 2 + 1, stride);
    }

    // Room for `stride` interleaved bins; the inverse reads the first N / 2 + 1 and may
    // overwrite them.
    float* spectrum() noexcept { return interleaved; }

    const float* inverse (float* out) noexcept
    {
        fftwf_execute_dft_c2r (inversePlan, reinterpret_cast<fftwf_complex*> (interleaved), out);
        return out;
    }

    static float* allocate (size_t count) { return fftwf_alloc_real (count); }
    static void release (float* p) noexcept { fftwf_free (p); }

private:
    int n, stride;
    float* interleaved;
    fftwf_plan forwardPlan = nullptr, inversePlan = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Transform)
};

const char* ZelmarConvolution::getBackendName() noexcept { return "FFTW"; }

#else

// JUCE's built-in FFT. Its real-only transforms run a complex transform of the full size;
// here the N real samples are taken as N / 2 complex ones (even samples real, odd samples
// imaginary), transformed at half the size and then split into the spectra of the even
// and odd samples, which the twiddles combine. JUCE's inverse is scaled.
class ZelmarConvolution::Transform
{
public:
    static constexpr bool inverseIsScaled = true;

    Transform (int size, int imagOffset)
        : fft (juce::roundToInt (std::log2 (size)) - 1), half (size / 2), stride (imagOffset),
          twiddles ((size_t) half + 1), halfSpectrum ((size_t) half), halfSignal ((size_t) half),
          interleaved ((size_t) imagOffset * 2, true)
    {
        for (int k = 0; k <= half; ++k)
        {
            const auto angle = -juce::MathConstants<double>::pi * k / half;
            twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
        }
    }

    void forward (const float* in, float* split) noexcept
    {
        fft.perform (reinterpret_cast<const Complex*> (in), halfSpectrum.data(), false);

        const auto* z = halfSpectrum.data();
        split[0] = z[0].real() + z[0].imag();
        split[stride] = 0.0f;
        split[half] = z[0].real() - z[0].imag();
        split[stride + half] = 0.0f;

        for (int k = 1; k < half; ++k)
        {
            const auto a = z[k], b = std::conj (z[half - k]);
            const auto even = 0.5f * (a + b);
            const auto odd = Complex (0.0f, -0.5f) * (a - b);
            const auto x = even + twiddles[(size_t) k] * odd;
            split[k] = x.real();
            split[stride + k] = x.imag();
        }
    }

    float* spectrum() noexcept { return interleaved; }

    const float* inverse (float*) noexcept
    {
        const auto* x = reinterpret_cast<const Complex*> (interleaved.get());
        auto* z = halfSpectrum.data();

        for (int k = 0; k < half; ++k)
        {
            const auto a = x[k], b = std::conj (x[half - k]);
            const auto even = 0.5f * (a + b);
            const auto odd = 0.5f * (a - b) * std::conj (twiddles[(size_t) k]);
            z[k] = even + Complex (0.0f, 1.0f) * odd;
        }

        fft.perform (z, halfSignal.data(), true);
        return reinterpret_cast<const float*> (halfSignal.data());
    }

    static float* allocate (size_t count)
    {
        return static_cast<float*> (std::aligned_alloc (floatsPerLine * sizeof (float), count * sizeof (float)));
    }
    static void release (float* p) noexcept { std::free (p); }

private:
    using Complex = juce::dsp::Complex<float>;

    juce::dsp::FFT fft;
    int half, stride;
    std::vector<Complex> twiddles, halfSpectrum, halfSignal;
    juce::HeapBlock<float> interleaved;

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

int ZelmarConvolution::smallestFFTSize (int period) noexcept { return juce::jmax (16, 2 * period); }

int ZelmarConvolution::chooseFFTSize (int responseLength, int period) noexcept
{
    // Costs per period relative to one bin of one spectral product, fitted to timings of
    // this engine: a transform pair per N log2 N, a partition's fixed cost, the copies per
    // sample. JUCE's built-in FFT is so much slower than FFTW that the smallest size always wins.
   #if JUCE_DSP_USE_STATIC_FFTW
    constexpr double transformCost = 1.0, partitionCost = 28.0, copyCost = 5.0;
   #else
    constexpr double transformCost = 50.0, partitionCost = 28.0, copyCost = 5.0;
   #endif
    responseLength = juce::jmax (1, responseLength);
    const auto smallest = smallestFFTSize (period);
    int best = smallest;
    double bestCost = 0.0;

    for (int n = smallest; n <= juce::jmax (smallest, largestFFTSize); n *= 2)
    {
        const auto partitions = (responseLength + (n - period) - 1) / (n - period);
        const auto cost = transformCost * n * std::log2 ((double) n)
                        + partitions * ((double) roundUpToLine (n / 2 + 1) + partitionCost)
                        + copyCost * n;
        if (n == smallest || cost < bestCost)
        {
            best = n;
            bestCost = cost;
        }
        if (partitions == 1)
            break;
    }
    return best;
}

void ZelmarConvolution::prepare (const juce::dsp::ProcessSpec& spec, int fftSizeToUse)
{
    // A rate no host gives (0, negative, not finite) would stall the resampler or scale the
    // response to NaN: the response then runs at its own rate, as loaded.
    const auto rate = std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0 ? spec.sampleRate : loadedSampleRate;
    auto prepared = loadedSampleRate > 0.0 ? resampled (loadedResponse, loadedSampleRate, rate) : loadedResponse;
    if (loadedSampleRate > 0.0)
        prepared.applyGain ((float) (loadedSampleRate / rate));

    const auto length = prepared.getNumSamples();
    const auto period = juce::nextPowerOfTwo (juce::jmax (1, (int) spec.maximumBlockSize));
    const auto size = fftSizeToUse >= smallestFFTSize (period) && juce::isPowerOfTwo (fftSizeToUse)
                          ? fftSizeToUse
                          : chooseFFTSize (length, period);
    jassert (fftSizeToUse == 0 || size == fftSizeToUse);
    const auto stride = roundUpToLine (size / 2 + 1);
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
                     + (size_t) roundUpToLine (size);
    storage = allocateFloats (total);

    auto* next = storage.get();
    const auto take = [&next] (int count) { auto* p = next; next += count; return p; };

    const float* responseSpectra[2] {};
    auto* spectra = take (numResponseChannels * partitions * spectrumFloats);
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
            auto* spectrum = channelSpectra + k * spectrumFloats;
            transform->forward (timeOut, spectrum);
            juce::FloatVectorOperations::multiply (spectrum, scale, spectrumFloats);
        }
    }

    olderSpectra.assign ((size_t) partitions, nullptr);
   #if ZELMAR_X86_KERNELS
    const auto avx2 = cpuHasAvx2();
    sumOfProducts = avx2 ? sumOfProductsAvx2 : sumOfProductsPlain;
    productInterleaved = avx2 ? productInterleavedAvx2 : productInterleavedPlain;
   #else
    sumOfProducts = sumOfProductsPlain;
    productInterleaved = productInterleavedPlain;
   #endif

    channels.resize ((size_t) numChannels);
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& c = channels[(size_t) ch];
        c.responseSpectra = responseSpectra[juce::jmin (ch, numResponseChannels - 1)];
        c.input = take (roundUpToLine (size));
        c.history = take (historyLength * spectrumFloats);
        c.historyShare = take (spectrumFloats);
        c.overlap = take (roundUpToLine (size - period));
    }
    jassert (next == storage.get() + total);

    response = std::move (prepared);
    blockSize = period;
    fftSize = size;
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
        std::fill (c.historyShare, c.historyShare + spectrumFloats, 0.0f);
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
    auto index = c.current;
    for (int k = 1; k < numPartitions; ++k)
    {
        index += historyStep;
        if (index >= historySize)
            index -= historySize;
        olderSpectra[(size_t) k - 1] = c.history + index * spectrumFloats;
    }

    sumOfProducts (c.historyShare, olderSpectra.data(), c.responseSpectra + spectrumFloats, spectrumFloats,
                   numPartitions - 1, binStride);
}

void ZelmarConvolution::processChannel (Channel& c, const float* in, float* out, int numSamples) noexcept
{
    const auto spectrumFloats = 2 * binStride;
    const auto carried = fftSize - 2 * blockSize;

    for (int done = 0; done < numSamples;)
    {
        const auto n = juce::jmin (numSamples - done, blockSize - c.position);
        juce::FloatVectorOperations::copy (c.input + c.position, in + done, n);

        auto* spectrum = c.history + c.current * spectrumFloats;
        transform->forward (c.input, spectrum);

        if (c.position == 0)
            addHistoryShare (c);

        productInterleaved (transform->spectrum(), c.historyShare, spectrum, c.responseSpectra, binStride);
        const auto* result = transform->inverse (timeOut);

        for (int i = 0; i < n; ++i)
            out[done + i] = result[c.position + i] + c.overlap[c.position + i];

        c.position += n;
        done += n;

        if (c.position == blockSize)
        {
            // What lies past this period, relative to the next one.
            for (int i = 0; i < carried; ++i)
                c.overlap[i] = result[blockSize + i] + c.overlap[blockSize + i];
            for (int i = 0; i < blockSize; ++i)
                c.overlap[carried + i] = result[blockSize + carried + i];

            std::fill (c.input, c.input + blockSize, 0.0f);
            c.position = 0;
            c.current = c.current == 0 ? historySize - 1 : c.current - 1;
        }
    }
}
