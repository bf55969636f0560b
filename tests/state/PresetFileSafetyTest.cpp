/*
 * Checks that the preset manager handles just regular files, or links to them, and that concurrent
 * saves do not disturb each other. FIFOs, device links and folders are put where a preset belongs,
 * before the scan in one test and after it in another. Calls that might block run through
 * std::async with a time limit, so a hang becomes a failed check; a blocked FIFO reader must be
 * released before its future is waited for.
 */
#include "tests/state/StateTestSupport.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace
{
using PresetFileSafety = StateTest;

juce::MemoryBlock presetBlob (const juce::String& innerName, int model)
{
    juce::XmlElement xml ("PARAMETERS");
    xml.setAttribute ("PresetName", innerName);
    auto* param = xml.createNewChildElement ("PARAM");
    param->setAttribute ("id", "model");
    param->setAttribute ("value", model);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// mkfifo fails if the path already exists, so an old file has to be deleted first.
bool makeFifo (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; }

// A unix socket bound at a path, for as long as it lives; JUCE's deleteRecursively leaves sockets.
struct BoundSocket
{
    // fd stays -1 if the path is too long or the socket cannot be made or bound, so users check
    // it.
    explicit BoundSocket (const juce::File& f) : path (f.getFullPathName().toStdString())
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // sun_path must also hold the closing zero, hence >=: with 108 bytes, a path of 107 fits
        // and one of 108 does not. The strcpy below depends on this check.
        if (path.size() >= sizeof (address.sun_path))
            return;
        std::strcpy (address.sun_path, path.c_str());

        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            fd = -1;
        }
    }

    ~BoundSocket()
    {
        // Closing a unix socket leaves its file in place, so it is unlinked too, but only if this
        // object's bind made it.
        if (fd >= 0)
        {
            ::close (fd);
            ::unlink (path.c_str());
        }
    }

    const std::string path;
    int fd = -1;
};

// A reader blocked in open() on the FIFO returns once a writer opens it.
void releaseFifoReaders (const juce::File& fifo)
{
    // Opening a FIFO for writing with O_NONBLOCK fails while no reader is there, so this retries
    // up to 100 times, 10 ms apart, about a second in all. Closing then gives the reader end of
    // file.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const int fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
        {
            ::close (fd);
            return;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

// How long a call that must not block may take before the test calls it blocked. Only a
// guard against hanging: a call that returns at all is far inside it.
constexpr auto blockedAfter = std::chrono::seconds (5);

bool returnsInTime (std::future<void>& call)
{
    // Needs a call started with std::launch::async; a deferred one would report deferred, not
    // ready.
    return call.wait_for (blockedAfter) == std::future_status::ready;
}
} // namespace

TEST_F (PresetFileSafety, OnlyRegularFilesAreListed)
{
    writePresetFile ("Good.xml", presetBlob ("Good", 3));
    ASSERT_TRUE (makeFifo (presetFolder().getChildFile ("x.xml")));
    ASSERT_TRUE (presetFolder().getChildFile ("x.xml").createSymbolicLink (presetFolder().getChildFile ("LinkToFifo.xml"), true));
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (presetFolder().getChildFile ("Null.xml"), true));
    ASSERT_TRUE (presetFolder().getChildFile ("Good.xml").createSymbolicLink (presetFolder().getChildFile ("LinkToGood.xml"), true));
    const BoundSocket socket (presetFolder().getChildFile ("s.xml"));
    ASSERT_GE (socket.fd, 0);

    StateTestProcessor p;
    // The link's target decides: LinkToGood stays, while links to a FIFO or a device drop out.
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Good", "LinkToGood" }));

    p.manager.rescanPresets();
    pumpMessages();
    EXPECT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "Good", "LinkToGood" }));
    EXPECT_TRUE (p.manager.loadPreset ("LinkToGood"));
    EXPECT_EQ (p.model(), 3.0f);
}

// Listed as a preset, then turned into something else before it is loaded.
TEST_F (PresetFileSafety, LoadRefusesWhatIsNoLongerARegularFileAtOnce)
{
    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> replace;
    };
    const Case cases[] = {
        { "FIFO", [] (const juce::File& f) { return makeFifo (f); } },
        { "link to a FIFO", [] (const juce::File& f) {
              const auto fifo = presetFolder().getChildFile ("fifo");
              return makeFifo (fifo) && fifo.createSymbolicLink (f, true); } },
        { "link to /dev/zero", [] (const juce::File& f) { return juce::File ("/dev/zero").createSymbolicLink (f, true); } },
        { "link to /dev/null", [] (const juce::File& f) { return juce::File ("/dev/null").createSymbolicLink (f, true); } },
        { "folder", [] (const juce::File& f) { return f.createDirectory().wasOk(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        presetFolder().deleteRecursively();
        presetFolder().createDirectory();

        const auto file = writePresetFile ("x.xml", presetBlob ("x", 9));
        StateTestProcessor p;
        p.setModel (2);
        // The name must be listed before the swap; otherwise the load would be refused as unknown
        // and prove nothing.
        ASSERT_EQ (p.manager.getUserPresetList(), (juce::StringArray { "x" }));
        const auto nameBefore = p.manager.getCurrentPresetName();

        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (c.replace (file));
        const auto fifo = presetFolder().getChildFile (juce::String (c.name).contains ("link") ? "fifo" : "x.xml");

        // Starts as true, so the false expected below can only come from loadPreset.
        std::atomic<bool> loaded { true };
        auto load = std::async (std::launch::async, [&] { loaded = p.manager.loadPreset ("x"); });
        const bool loadReturned = returnsInTime (load);

        // The list stays readable from another thread meanwhile.
        auto list = std::async (std::launch::async, [&] { p.manager.getUserPresetList(); });
        const bool listReturned = returnsInTime (list);

        // get() and the future's destructor both wait for the task, so a blocked reader would hang
        // the test here.
        if (! loadReturned || ! listReturned)
            releaseFifoReaders (fifo);
        load.get();
        list.get();

        EXPECT_TRUE (loadReturned) << "loadPreset blocked";
        EXPECT_TRUE (listReturned) << "getUserPresetList blocked";
        EXPECT_FALSE (loaded);
        EXPECT_EQ (p.model(), 2.0f);
        EXPECT_EQ (p.manager.getCurrentPresetName(), nameBefore);
        pumpMessages();
    }
}

// Two instances save on two threads at once, also under the same name: every save
// writes its own temporary file, and none is left behind.
TEST_F (PresetFileSafety, SavesFromTwoThreadsAllSucceedAndLeaveNoTemporaryFiles)
{
    constexpr int rounds = 200;
    StateTestProcessor a, b;

    auto saver = [] (StateTestProcessor& p, const char* own)
    {
        int failures = 0;
        for (int i = 0; i < rounds; ++i)
        {
            p.manager.presetWasModified = false;
            // Even rounds write the shared name, odd ones the thread's own: i = 4 gives Shared, 5
            // gives A1 and 7 gives A3. That makes the five files listed at the end.
            const auto name = (i % 2 == 0) ? juce::String ("Shared") : juce::String (own) + juce::String (i % 4);
            if (p.manager.savePreset (name, false).failed())
                ++failures;
        }
        return failures;
    };

    auto first = std::async (std::launch::async, saver, std::ref (a), "A");
    auto second = std::async (std::launch::async, saver, std::ref (b), "B");
    EXPECT_EQ (first.get(), 0);
    EXPECT_EQ (second.get(), 0);
    pumpMessages();

    EXPECT_EQ (folderListing(), (juce::StringArray { "A1.xml", "A3.xml", "B1.xml", "B3.xml", "Shared.xml" }));
}
