/*
 * Drives four preset managers from four worker threads against one shared preset list, while the
 * test's own thread keeps pumping messages. The workers ignore the results of their calls, since
 * only finishing counts there. Once they are joined, the lists must agree and the bars must have
 * been called on the message thread alone.
 */
#include "tests/state/StateTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
using LockStress = StateTest;

// Several instances save, load, delete, rescan and exchange host state on their own
// threads while the message thread runs the posted refreshes. A lock-order cycle
// would hang; the watchdog turns a hang into a failure.
TEST_F (LockStress, ManyInstancesOnManyThreadsFinish)
{
    constexpr int numInstances = 4;
    constexpr int rounds = 150;

    std::vector<std::unique_ptr<StateTestProcessor>> instances;
    std::vector<std::unique_ptr<RecordingBar>> bars;
    for (int i = 0; i < numInstances; ++i)
    {
        instances.push_back (std::make_unique<StateTestProcessor>());
        bars.push_back (std::make_unique<RecordingBar> (instances.back()->manager));
    }

    std::atomic<int> finished { 0 };
    std::vector<std::thread> workers;

    for (int i = 0; i < numInstances; ++i)
    {
        workers.emplace_back ([&, i] {
            auto& p = *instances[(size_t) i];
            auto& m = p.manager;
            juce::MemoryBlock block;

            for (int r = 0; r < rounds; ++r)
            {
                const auto name = "P" + juce::String (i) + "_" + juce::String (r % 3);
                p.setModel ((float) (r % 16));
                m.presetWasModified = false;
                m.savePreset (name, false);
                // Loads the next worker's preset, which may not exist yet or be deleted at that
                // moment. With i = 3 and r = 4 this is P0_1, while the save above wrote P3_1.
                m.loadPreset ("P" + juce::String ((i + 1) % numInstances) + "_" + juce::String (r % 3));
                m.getStateInformation (block, true);
                m.setStateInformation (block.getData(), (int) block.getSize(), true);
                if (r % 4 == 0)
                {
                    m.loadPreset (name);
                    m.deletePreset();
                }
                if (r % 5 == 0)
                    m.rescanPresets();
                m.getUserPresetList();
                m.getCurrentPresetName();
            }
            ++finished;
        });
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (120);
    // Joining at once would block the message thread, and the posted refreshes would wait for it.
    while (finished < (int) workers.size())
    {
        pumpMessages (5);
        if (std::chrono::steady_clock::now() > deadline)
        {
            ADD_FAILURE() << "deadlock: the workers did not finish in time";
            // _Exit runs no destructors, which could wait on the stuck threads, and need not
            // flush, so the failure text is flushed first.
            std::fflush (stdout);
            std::_Exit (1);
        }
    }

    for (auto& w : workers)
        w.join();

    pumpMessages (100);

    // After everything settles, every manager lists what the shared list holds.
    instances[0]->manager.rescanPresets();
    pumpMessages (50);
    const auto first = instances[0]->manager.getUserPresetList();
    for (auto& p : instances)
        EXPECT_EQ (p->manager.getUserPresetList(), first);
    for (auto& b : bars)
        EXPECT_TRUE (b->allOnMessageThread);

    // The bars go first because they were built on references to the managers.
    bars.clear();
    instances.clear();
    pumpMessages (20);
}
} // namespace
