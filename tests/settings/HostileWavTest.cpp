/*
 * Feeds malformed or extreme WAV data to loadDataToBuffer and expects a refusal that leaves the
 * destination buffer as it was. The table's cases come from small fixture files, and one larger,
 * well-formed case is built in memory. loadAndReport reduces an attempt to 0, 1 or 2, which one
 * test compares directly and the capped tests receive as the exit code of a child process.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/IRBufferFunctions.h"
#include "processor/state/WavStructureCheck.h"
#include "tests/common/SanitizerBuild.h"
#include "tests/settings/WavBytes.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>


namespace
{
struct HostileWav
{
    const char* file;
    const char* what;
};

// Made by tools/make_hostile_wavs.py; each is a readable WAV but for one part.
const HostileWav hostileWavs[] = {
    { "smpl-claims-1gb.wav", "a smpl chunk claiming 1 GB, 2^31 - 1 loops" },
    { "bext-claims-1200mb.wav", "a bext chunk claiming 1.2 GB" },
    { "extensible-mask-beyond-channels.wav", "mono with three speakers in its channel mask" },
    { "extensible-mask-unknown-speaker.wav", "mono with only bit 31 in its channel mask" },
    { "float32-nan.wav", "32-bit float data holding a NaN" },
    { "float32-inf.wav", "32-bit float data holding an infinity" },
    { "float64-nan.wav", "64-bit float data holding a NaN" },
    { "float64-beyond-float.wav", "64-bit float data holding 1e300" },
    { "one-frame-768k.wav", "one frame at 768 kHz, no sample at 44.1 kHz" },
    { "chunk-claims-4gb-wraps.wav", "a chunk of 0xffffffff bytes, 2^32 with its pad byte" },
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is reported by
// its file name and not as raw bytes.
void PrintTo (const HostileWav& w, std::ostream* os) { *os << w.file; }

// The load result is dropped, so a missing file gives an empty block. Callers assert a minimum
// size first, or an empty block would pass as a refused WAV.
juce::MemoryBlock fixture (const char* name)
{
    const auto file = juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/hostile/wav").getChildFile (name);
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// 0: refused with dest untouched; 1: accepted; 2: dest changed.
int loadAndReport (const juce::MemoryBlock& bytes, double rate)
{
    ZelmarBuffer dest (1, 7);
    dest.clear();
    dest.setSample (0, 0, 0.125f); // marks "untouched"

    juce::WavAudioFormat wav;
    if (loadDataToBuffer (bytes.getData(), bytes.getSize(), dest, rate, wav, 0))
        return 1;

    // 0.125 has an exact float representation, so == is reliable here. A resize or a write to the
    // first sample yields 2.
    const bool untouched = dest.getNumChannels() == 1 && dest.getNumSamples() == 7 && dest.getSample (0, 0) == 0.125f;
    return untouched ? 0 : 2;
}

// In a child process whose address space may grow by 256 MB at most, so a reader that
// allocates what a header claims fails there at once instead of taking the machine's memory.
// Sanitizer runtimes reserve far more address space than that, so they run without the cap.
[[noreturn]] void loadUnderMemoryCap (const juce::MemoryBlock& bytes, double rate = 44100.0)
{
#if ! (VORKA6_ADDRESS_SANITIZER || VORKA6_THREAD_SANITIZER)
    // Virtual memory in use now, in pages.
    std::ifstream statm ("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    // With 4096-byte pages and 50000 pages in use, the cap is 204800000 + 268435456 = 473235456
    // bytes.
    const rlim_t cap = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + ((rlim_t) 256 << 20);
    const rlimit limit { cap, cap };
    setrlimit (RLIMIT_AS, &limit);
#endif
    // The exit status carries the result to the parent. _Exit skips static destructors and atexit
    // handlers, which would otherwise run under the cap.
    std::_Exit (loadAndReport (bytes, rate));
}

class HostileWavTable : public ::testing::TestWithParam<HostileWav>
{
protected:
    // The threadsafe style starts the test binary afresh for the child and reruns the test up to
    // the EXPECT_EXIT, so the fixture is loaded again there.
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};
} // namespace

TEST_P (HostileWavTable, RefusedWithDestUntouched)
{
    const auto& c = GetParam();
    const auto bytes = fixture (c.file);
    ASSERT_GT (bytes.getSize(), 44u) << c.file;
    ASSERT_LT (bytes.getSize(), 1024u) << c.file;

    EXPECT_EQ (loadAndReport (bytes, 44100.0), 0) << c.what;
}

TEST_P (HostileWavTable, RefusedUnderAMemoryCap)
{
    const auto& c = GetParam();
    const auto bytes = fixture (c.file);
    ASSERT_GT (bytes.getSize(), 44u) << c.file;

    // Code 0 excludes acceptance (1), a changed destination (2) and death by a signal.
    EXPECT_EXIT (loadUnderMemoryCap (bytes), ::testing::ExitedWithCode (0), "") << c.what;
}

class HostileWavMade : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
};

TEST_F (HostileWavMade, ManyChannelsAreRefusedUnderAMemoryCapAtAnyRate)
{
    const auto bytes = manyChannelsAt8kWav();
    ASSERT_GT (bytes.getSize(), 32u * 2u * 87500u);
    // Passing the structure check shows that the refusals below don't depend on a damaged header.
    ASSERT_TRUE (WavStructureCheck (bytes.getData(), bytes.getSize()).passed()) << "well-formed";

    for (const double rate : { 8000.0, 768000.0 })
        EXPECT_EXIT (loadUnderMemoryCap (bytes, rate), ::testing::ExitedWithCode (0), "") << rate;
}

INSTANTIATE_TEST_SUITE_P (Fixtures, HostileWavTable, ::testing::ValuesIn (hostileWavs),
                          [] (const auto& testParam) {
                              // Test names must be unique and may not hold dots or dashes:
                              // "smpl-claims-1gb.wav" becomes "smplclaims1gb".
                              return juce::String (testParam.param.file)
                                  .upToLastOccurrenceOf (".", false, false)
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789")
                                  .toStdString();
                          });
