/*
 * Supplies the state tests with a small processor, a preset bar that logs what it is told, and a
 * fixture with helpers for state blobs and preset files. A test changes parameters on the
 * processor, the manager reports to the bar through its presetManagerComponent pointer, and the
 * test reads the log back as plain strings. Calls that arrive through the message queue need
 * pumpMessages before the log is read. The bar has to be destroyed before the manager it refers
 * to, since its destructor still uses the manager's lock.
 */
#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/PluginParameters.h"
#include "processor/state/PluginStateAndPresetManager.h"
#include "tests/common/BareTestProcessor.h"
#include "tests/common/PresetFolderTest.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace juce
{
// GoogleTest finds PrintTo by the namespace of its argument, so these overloads must stand in
// juce; failed comparisons then show the text itself.
inline void PrintTo (const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo (const StringArray& a, std::ostream* os) { *os << "{ " << a.joinIntoString (" | ").toStdString() << " }"; }
} // namespace juce

// A processor with the product's parameter layout and state manager, and nothing else.
class StateTestProcessor : public BareTestProcessor
{
public:
    StateTestProcessor()
        : BareTestProcessor (BusesProperties()
                                 .withInput ("Input", juce::AudioChannelSet::stereo())
                                 .withOutput ("Output", juce::AudioChannelSet::stereo())),
          valueTreeState (*this, &undoManager, "PARAMETERS", PluginParameters::createParameterLayout()),
          manager (*this, valueTreeState, juce::StringArray { MODEL.id }, undoManager)
    {
    }

    const juce::String getName() const override { return "Vorka6"; }
    // The true is the same flag that stateOf passes as hostState, so both give the host's kind of
    // state by default.
    void getStateInformation (juce::MemoryBlock& d) override { manager.getStateInformation (d, true); }
    void setStateInformation (const void* d, int n) override { manager.setStateInformation (d, n, true); }

    float model() const { return valueTreeState.getRawParameterValue (MODEL.id)->load(); }
    // The raw value is a float, so 0.5 splits off from on.
    bool mono() const { return valueTreeState.getRawParameterValue (PLUGIN_MONO_ID)->load() > 0.5f; }

    void setModel (float value)
    {
        auto* p = valueTreeState.getParameter (MODEL.id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void setMono (bool on)
    {
        auto* p = valueTreeState.getParameter (PLUGIN_MONO_ID);
        // Off and on are the two ends of the normalised range, so no conversion is needed, unlike
        // in setModel.
        p->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    // Members are built in this order: valueTreeState takes the address of undoManager, and
    // manager takes both. Moving one above what it uses would hand out an object that does not
    // exist yet.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState valueTreeState;
    PluginStateAndPresetManager manager;
};

// A stand-in preset bar that writes down every call the manager makes. The log may
// outlive the bar, so calls that arrive after the bar is gone would show.
class RecordingBar : public PresetBarView
{
public:
    using Log = std::vector<std::string>;

    // Registers itself with the manager, so a bar made later replaces an earlier one. Pass in a
    // log to keep it readable after the bar is destroyed; otherwise each bar makes its own.
    explicit RecordingBar (StateAndPresetManager& m, std::shared_ptr<Log> sharedLog = std::make_shared<Log>())
        : manager (m), log (std::move (sharedLog))
    {
        manager.presetManagerComponent = this;
    }

    ~RecordingBar() override
    {
        // Waits for whoever holds presetLock, so that a thread using the pointer under that lock
        // is done before it becomes null.
        const juce::ScopedLock pl (manager.presetLock);
        manager.presetManagerComponent = nullptr;
    }

    void userPresetsAvailableChanged() override { add ("rebuild"); }
    void modifiedCurrentPreset() override { add ("modified"); }
    void enableUndo() override { add ("undo on"); }
    void presetLoaded (const juce::String& name, bool canDelete) override
    {
        // Tests compare these strings literally: loading "Lead" with canDelete set logs "loaded
        // Lead delete on".
        add ("loaded " + name.toStdString() + (canDelete ? " delete on" : " delete off"));
    }
    void showPresetName (const juce::String& name) override { add ("show " + name.toStdString()); }
    void clearPresetSelection() override { add ("clear selection"); }
    void stateLoadFinished() override { add ("finished"); }
    void switchPreset (bool next) override { add (next ? "next" : "previous"); }

    // Hands out a copy made under the lock, so a test can go through it while further calls are
    // logged.
    Log calls() const
    {
        const std::lock_guard<std::mutex> g (mutex);
        return *log;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> g (mutex);
        // Empties the shared vector itself, so every holder of the log sees it cleared.
        log->clear();
    }

    // Drops to false at the first call from another thread and stays there; clear() does not set
    // it back.
    bool allOnMessageThread = true;

private:
    void add (const std::string& s)
    {
        allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        const std::lock_guard<std::mutex> g (mutex);
        log->push_back (s);
    }

    StateAndPresetManager& manager;
    std::shared_ptr<Log> log;
    mutable std::mutex mutex;
};

// Must run on the message thread. It handles queued messages for the given time, so asynchronous
// calls get delivered before a test checks their effect.
inline void pumpMessages (int milliseconds = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline juce::File presetFolder() { return StateAndPresetManager::presetDirectory; }

// Each test starts with an empty preset folder and no managers left over.
class StateTest : public PresetFolderTest
{
protected:
    static juce::MemoryBlock stateOf (StateTestProcessor& p, bool hostState = true)
    {
        juce::MemoryBlock block;
        p.manager.getStateInformation (block, hostState);
        return block;
    }

    // Gives null when the block is not in JUCE's binary XML form, so check the result where that
    // can happen.
    static std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // The text must be well formed, because the parsed result is dereferenced without a check.
    static juce::MemoryBlock blobOf (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    }

    static juce::File writePresetFile (const juce::String& fileName, const juce::MemoryBlock& content)
    {
        auto f = presetFolder().getChildFile (fileName);
        f.replaceWithData (content.getData(), content.getSize());
        return f;
    }

    // The first pass leaves out hidden files and the second picks up names with a leading dot.
    // Where a dot file does not count as hidden, both passes find it, so the second adds only new
    // names. Sorting makes the result independent of the directory's order; it is case-sensitive,
    // so "B" comes before "a".
    static juce::StringArray folderListing()
    {
        juce::StringArray names;
        for (const auto& f : presetFolder().findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
            names.add (f.getFileName());
        for (const auto& f : presetFolder().findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            names.addIfNotAlreadyThere (f.getFileName());
        names.sort (false);
        return names;
    }
};
