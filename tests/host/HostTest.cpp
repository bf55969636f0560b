/*
 * Loads the built VST3 bundle through JUCE's hosting classes, as a host would, and checks its
 * identity, parameters, bus layouts, audio and saved state from outside. main stores the bundle
 * path in a global, findPlugin scans it and createInstance makes a new instance from the result,
 * so tests do not share plug-in state. Audio runs through prepareToPlay, then processBlock on
 * stereo buffers, which are overwritten with the output. With FFTW available, the program also
 * starts itself again with an extra argument, to test unloading the bundle in a separate process.
 */
#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#if VORKA6_HOST_HAS_FFTW
 #include <dlfcn.h>
 #include <fftw3.h>
 #include <spawn.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
// Filled in by main before any test runs, as a full path because JUCE's File expects one.
juce::String bundlePath;

// Scans the bundle and returns a copy of the first type found, since the array deletes its own
// descriptions on return. Null means that the scan found nothing.
std::unique_ptr<juce::PluginDescription> findPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath);
    if (found.isEmpty())
        return {};
    return std::make_unique<juce::PluginDescription> (*found[0]);
}

// Scans and loads anew on every call. The result is null when no plug-in is found or loading
// fails, so callers must check it before use.
std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 44100.0, int blockSize = 512)
{
    auto description = findPlugin();
    if (description == nullptr)
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

// Stops at the first NaN or infinity; a buffer without samples counts as finite.
bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

void fillSine (juce::AudioBuffer<float>& b, double& phase, double frequency, double sampleRate, float amplitude)
{
    const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const auto v = amplitude * (float) std::sin (phase);
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            b.setSample (ch, i, v);
        phase += step;
    }
}

// The sine test sizes its table and loops for four rates and compares the others with the first
// entry, so a change here has to be made there too.
const double sampleRates[] = { 44100.0, 48000.0, 88200.0, 96000.0 };
} // namespace

TEST (Host, Identity)
{
    auto description = findPlugin();
    ASSERT_NE (description, nullptr) << "no plug-in found in " << bundlePath;
    EXPECT_EQ (description->name, "Vorka6");
    EXPECT_EQ (description->manufacturerName, "Zelmar DSP");
    EXPECT_EQ (description->version, "1.0.0");
    // VST3 can join several subcategories in one string, so this looks for the word instead of
    // comparing the whole text.
    EXPECT_TRUE (description->category.contains ("Distortion")) << description->category;
    EXPECT_FALSE (description->isInstrument);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Vorka6");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

TEST (Host, Parameters)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto& params = instance->getParameters();
    // An ASSERT, because the lines below index parameters 0 to 2.
    ASSERT_EQ (params.size(), 3); // "Model", "Mono Input" and the wrapper's own "Bypass"

    EXPECT_EQ (params[0]->getName (100), "Model");
    EXPECT_EQ (params[0]->getNumSteps(), 16);
    // Hosts see values from 0 to 1. Sixteen steps have fifteen intervals between them, so step 4
    // is 4/15, about 0.267, and multiplying by 15 gives the step back apart from float rounding.
    EXPECT_NEAR (params[0]->getDefaultValue() * 15.0f, 4.0f, 1.0e-4f);
    EXPECT_NEAR (params[0]->getValue() * 15.0f, 4.0f, 1.0e-4f);

    EXPECT_EQ (params[1]->getName (100), "Mono Input");
    EXPECT_EQ (params[1]->getNumSteps(), 2);
    EXPECT_EQ (params[1]->getDefaultValue(), 0.0f);
    EXPECT_EQ (params[1]->getValue(), 0.0f);

    EXPECT_TRUE (params[2]->getName (100).containsIgnoreCase ("Bypass")) << params[2]->getName (100);
}

TEST (Host, BusLayouts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; bool supported; };
    // Covers the four combinations of mono and stereo, which must be accepted, and wider sets on
    // the input, the output or both, which must be refused.
    const Case cases[] = {
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "mono/stereo", Set::mono(), Set::stereo(), true },
        { "stereo/mono", Set::stereo(), Set::mono(), true },
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "LCR/LCR", Set::createLCR(), Set::createLCR(), false },
        { "stereo/quad", Set::stereo(), Set::quadraphonic(), false },
        { "quad/stereo", Set::quadraphonic(), Set::stereo(), false },
        { "5.1/5.1", Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout (c.in, c.out)), c.supported) << c.name;
}

// One instance is prepared again for each of the 48 pairs of rate and block size, so this also
// covers changing from one set-up to the next.
TEST (Host, ProcessesAtEveryRateAndBlockSize)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const int blockSizes[] = { 1, 2, 7, 32, 64, 100, 128, 257, 512, 1000, 1024, 2048 };
    juce::MidiBuffer midi;
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    juce::Random random (42);

    for (auto rate : sampleRates)
        for (auto size : blockSizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (size) + " samples");
            instance->setPlayConfigDetails (2, 2, rate, size);
            instance->prepareToPlay (rate, size);

            juce::AudioBuffer<float> buffer (2, size);
            // About 50 ms of audio, but at least four blocks: at 48000 Hz that is 2400 blocks of
            // one sample, while 2048-sample blocks would give one and are raised to four.
            const auto blocks = juce::jmax (4, (int) (rate * 0.05) / size);
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                        buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
                instance->processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer));
            }
            instance->releaseResources();
        }
}

// Measures the output level at each model step for each rate, then requires the levels at the
// higher rates to stay within 3 dB of the one at 44100 Hz.
TEST (Host, SineAtEveryModelStepAcrossRates)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    auto* model = instance->getParameters()[0];
    constexpr int blockSize = 256;
    juce::MidiBuffer midi;

    // rms[rate][step] of a 1 kHz sine after the conditioning has settled
    double rms[4][16] {};

    for (int r = 0; r < 4; ++r)
    {
        const auto rate = sampleRates[r];
        instance->setPlayConfigDetails (2, 2, rate, blockSize);
        instance->prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        double phase = 0.0;

        for (int step = 0; step < 16; ++step)
        {
            model->setValueNotifyingHost ((float) step / 15.0f);
            // Both times are cut to whole blocks: at 44100 Hz, 103 blocks to settle and 17 to
            // measure, which is 4352 samples.
            const auto settle = (int) (rate * 0.6) / blockSize;
            const auto measure = (int) (rate * 0.1) / blockSize;
            double sum = 0.0;
            int count = 0;

            for (int b = 0; b < settle + measure; ++b)
            {
                // Refilled every time because processBlock leaves its output in the same buffer.
                fillSine (buffer, phase, 1000.0, rate, 0.5f);
                instance->processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer)) << rate << " Hz, step " << step;
                if (b >= settle)
                    for (int i = 0; i < blockSize; ++i, ++count)
                        sum += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            }
            rms[r][step] = std::sqrt (sum / count);
            // Also keeps the ratio below meaningful, since a silent step would put a zero into the
            // logarithm or the division.
            EXPECT_GT (rms[r][step], 1.0e-4) << rate << " Hz, step " << step << ": silent";
        }
        instance->releaseResources();
    }

    for (int step = 0; step < 16; ++step)
        for (int r = 1; r < 4; ++r)
        {
            const auto db = 20.0 * std::log10 (rms[r][step] / rms[0][step]);
            EXPECT_LT (std::abs (db), 3.0) << sampleRates[r] << " Hz vs 44100 Hz at step " << step << ": " << db << " dB";
        }
}

namespace
{
// A 220 Hz tone at -12 dBFS through a fresh instance in blocks whose sizes cycle through `sizes`.
std::vector<float> toneThroughFreshInstance (const std::vector<int>& sizes, int length, double rate = 44100.0)
{
    // The block sizes must be between 1 and the 1024 prepared for here, and the list must not be
    // empty. Returns the first channel only, or nothing when no instance could be made.
    auto instance = createInstance (rate, 1024);
    if (instance == nullptr)
        return {};
    instance->setPlayConfigDetails (2, 2, rate, 1024);
    instance->prepareToPlay (rate, 1024);

    std::vector<float> out;
    juce::MidiBuffer midi;
    double phase = 0.0;
    size_t next = 0;
    for (int pos = 0; pos < length;)
    {
        // The last block is cut to fit: 11025 samples in blocks of 128 make 86 full blocks and one
        // of 17.
        const int n = std::min (sizes[next++ % sizes.size()], length - pos);
        juce::AudioBuffer<float> buffer (2, n);
        // The phase grows sample by sample, so the input is identical however it is split, and a
        // difference in the output can only come from the processing.
        fillSine (buffer, phase, 220.0, rate, 0.25118864f);
        instance->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        pos += n;
    }
    instance->releaseResources();
    return out;
}
} // namespace

TEST (Host, OutputDoesNotDependOnBlockSize)
{
    // Hosts split blocks at automation points, down to single samples; the first block of a
    // fresh instance is as loud as any later one whatever its size.
    const int length = 11025;
    const auto expected = toneThroughFreshInstance ({ 128 }, length);
    ASSERT_EQ ((int) expected.size(), length);

    // The peak of the second half stands for the settled level; the first 1024 samples, about 23
    // ms, may exceed it by less than half.
    float steady = 0.0f;
    for (int i = length / 2; i < length; ++i)
        steady = std::max (steady, std::abs (expected[(size_t) i]));
    float onset = 0.0f;
    for (int i = 0; i < 1024; ++i)
        onset = std::max (onset, std::abs (expected[(size_t) i]));
    EXPECT_LT (onset, 1.5f * steady);

    // Includes single samples, a size just under the prepared maximum, and a mixed cycle that
    // reaches the maximum itself.
    const std::vector<int> splits[] = { { 1 }, { 2 }, { 7 }, { 1023 }, { 1, 300, 5, 1024, 64 } };
    for (const auto& sizes : splits)
    {
        const auto out = toneThroughFreshInstance (sizes, length);
        ASSERT_EQ (out.size(), expected.size());
        float worst = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max (worst, std::abs (out[i] - expected[i]));
        EXPECT_LE (worst, 1.0e-5f) << "blocks of " << sizes.front() << (sizes.size() > 1 ? " and others" : "");
    }
}

// What a host reads as the tail (VST3 getTailSamples) covers the ring-out of a burst down to
// -100 dB under its peak.
TEST (Host, TailCoversTheRingOut)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    auto instance = createInstance (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->setPlayConfigDetails (2, 2, rate, blockSize);
    instance->prepareToPlay (rate, blockSize);
    const auto tail = instance->getTailLengthSeconds();
    // The upper bound matches the roughly one second of silence processed below; a longer tail
    // could not be checked against it.
    EXPECT_GT (tail, 0.0);
    EXPECT_LT (tail, 1.0);

    std::vector<float> out;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);
    double phase = 0.0;
    // Gives 18 blocks, or 4608 samples, of tone; the loop then adds 187 silent blocks for the
    // ring-out.
    const auto burstBlocks = (int) (0.1 * rate) / blockSize;
    for (int b = 0; b < burstBlocks + (int) (1.0 * rate) / blockSize; ++b)
    {
        if (b < burstBlocks)
            fillSine (buffer, phase, 110.0, rate, 0.5f);
        else
            buffer.clear();
        instance->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    instance->releaseResources();

    float peak = 0.0f;
    for (auto v : out)
        peak = std::max (peak, std::abs (v));
    int lastAbove = 0;
    // Finds the last sample above a hundred-thousandth of the peak, which is -100 dB.
    for (int i = 0; i < (int) out.size(); ++i)
        if (std::abs (out[(size_t) i]) > 1.0e-5f * peak)
            lastAbove = i;
    // Counts from the end of the burst: a last index of 9407 gives 9408 - 4608 = 4800 samples, or
    // 0.1 s. The result is negative, and passes, if the output fades before the burst ends.
    EXPECT_LE ((lastAbove + 1 - burstBlocks * blockSize) / rate, tail);
}

TEST (Host, SavedStateRestoresIntoSecondInstance)
{
    auto first = createInstance();
    ASSERT_NE (first, nullptr);
    // Both values differ from their defaults, step 4 and off, so a restore that did nothing would
    // be noticed.
    first->getParameters()[0]->setValueNotifyingHost (9.0f / 15.0f);
    first->getParameters()[1]->setValueNotifyingHost (1.0f);

    // Parameter changes reach a hosted VST3 processor with the next block.
    first->prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    first->processBlock (buffer, midi);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // The wrapper saves its own data whatever the plug-in adds: the changed state must differ.
    auto fresh = createInstance();
    ASSERT_NE (fresh, nullptr);
    juce::MemoryBlock freshState;
    fresh->getStateInformation (freshState);
    ASSERT_NE (state, freshState) << "the plug-in saved no parameter state";

    auto second = createInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    // Read without processing a block first: the restored values must show as soon as the state is
    // set.
    EXPECT_NEAR (second->getParameters()[0]->getValue() * 15.0f, 9.0f, 1.0e-4f);
    EXPECT_EQ (second->getParameters()[1]->getValue(), 1.0f);
}

#if VORKA6_HOST_HAS_FFTW
namespace
{
constexpr const char* planAfterUnloadFlag = "--plan-after-unload";
// An exit status kept apart from 0 for success, 2 for wrong usage and 3 for no instance, so the
// parent can tell this case and skip.
constexpr int stillLoaded = 4;
// A full path, since posix_spawn does not search PATH.
juce::String programPath;

// Run as a program of its own: prepare an instance (its planning hooks FFTW's planner lock
// into the process's libfftw3f), unload the bundle, then plan as another user of libfftw3f
// would.
int planAfterTheBundleIsUnloaded()
{
    const auto module = juce::File (bundlePath).getChildFile ("Contents/x86_64-linux/Vorka6.so").getFullPathName();
    {
        // The scopes set the order: the instance goes first, then JUCE shuts down, and only then
        // can the module be unloaded.
        juce::ScopedJuceInitialiser_GUI juce;
        {
            auto instance = createInstance (48000.0, 256);
            if (instance == nullptr)
                return 3;
            instance->prepareToPlay (48000.0, 256);
        }
    } // JUCE's shutdown deletes its module cache: ModuleExit, then dlclose
    // RTLD_NOLOAD only asks whether the module is still in the process, without loading it again.
    if (dlopen (module.toRawUTF8(), RTLD_NOW | RTLD_NOLOAD) != nullptr)
        return stillLoaded; // a module with GNU unique symbols (gcc's libstdc++) is never unloaded

    auto* in = fftwf_alloc_real (256);
    // A real transform of 256 points yields 256 / 2 + 1 = 129 complex values.
    auto* out = fftwf_alloc_complex (129);
    // Planning takes the planner lock, so a hook pointing into unloaded code would crash here and
    // reach the parent as a signal.
    auto* plan = fftwf_plan_dft_r2c_1d (256, in, out, FFTW_ESTIMATE);
    fftwf_destroy_plan (plan);
    fftwf_free (in);
    fftwf_free (out);
    return 0;
}
} // namespace

// Hosts unload a plug-in's module (after a scan, when its last instance goes) while other
// code in the process goes on using libfftw3f: the planner lock the bundle installed there
// must still be callable.
TEST (Host, FftwPlansAfterTheBundleIsUnloaded)
{
    const std::string program = programPath.toStdString(), bundle = bundlePath.toStdString();
    // The strings above must outlive the spawn, as the array only points into them. It ends with a
    // null pointer, which marks the end of the arguments.
    char* const args[] = { const_cast<char*> (program.c_str()), const_cast<char*> (bundle.c_str()),
                           const_cast<char*> (planAfterUnloadFlag), nullptr };
    pid_t pid = 0;
    ASSERT_EQ (posix_spawn (&pid, program.c_str(), nullptr, nullptr, args, environ), 0);
    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);

    // The exit status has meaning only after a normal exit, so that is tested first.
    if (WIFEXITED (status) && WEXITSTATUS (status) == stillLoaded)
        GTEST_SKIP() << "this build's bundle is never unloaded, so nothing of it can be left hooked";
    ASSERT_FALSE (WIFSIGNALED (status)) << "planning after the unload died of signal " << WTERMSIG (status);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "exit status " << WEXITSTATUS (status);
}
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // InitGoogleTest has already removed its own flags, so the bundle path is the first argument
    // even when a test filter is given.
    if (argc < 2)
    {
        std::cerr << "usage: tests_host <path to Vorka6.vst3>\n";
        return 2;
    }
    bundlePath = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName();

   #if VORKA6_HOST_HAS_FFTW
    programPath = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    // Leaves before the initialiser below is made: JUCE shuts down only when its last initialiser
    // goes, so an outer one would keep the bundle loaded.
    if (argc > 2 && std::string (argv[2]) == planAfterUnloadFlag)
        return planAfterTheBundleIsUnloaded();
   #endif

    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
