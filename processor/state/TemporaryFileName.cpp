#include "processor/state/TemporaryFileName.h"

#include <unistd.h>

#include <atomic>

juce::String TemporaryFileName::nextTag()
{
    static std::atomic<juce::uint32> counter { 0 };
    const auto count = counter.fetch_add (1);

    // A Random of this call's own: the shared system one is not safe to use from two threads.
    juce::Random random (juce::Time::getHighResolutionTicks() ^ ((juce::int64) count << 32));

    return juce::String::toHexString ((int) ::getpid()) + "-" + juce::String::toHexString ((int) count) + "-"
           + juce::String::toHexString (random.nextInt());
}

juce::File TemporaryFileName::siblingFor (const juce::File& target)
{
    return target.getSiblingFile (".vorka6-" + nextTag() + ".tmp");
}
