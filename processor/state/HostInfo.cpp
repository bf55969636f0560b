/*
 * Answers host queries from an atomic override when one is set, otherwise from a value detected
 * once and kept, and counts every query either way.
 */
#include "processor/state/HostInfo.h"

namespace HostInfo
{
namespace
{
std::atomic<int> pretended { -1 };
std::atomic<int> readCount { 0 };
} // namespace

juce::PluginHostType::HostType getHostType()
{
    ++readCount;

    const auto pretend = pretended.load();
    // Host types are cast to int, so -1 can mean no pretence.
    if (pretend >= 0)
        return static_cast<juce::PluginHostType::HostType> (pretend);

    // Detection runs on the first call that gets this far; later calls reuse the result.
    static const auto hostType = juce::PluginHostType().type;
    return hostType;
}

void pretendHostType (juce::PluginHostType::HostType type) { pretended = static_cast<int> (type); }
void clearPretendedHostType() { pretended = -1; }
int getHostTypeReadCount() { return readCount.load(); }
} // namespace HostInfo
