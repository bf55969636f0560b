/*
 * Saves and restores the parameter state as a binary XML blob, for host projects and for preset
 * files, and tracks the current preset's name, its "*" mark and its undo steps. Blobs are built by
 * createStateBlob, checked by readStateBlob and put into the parameters by applyState. Changes
 * made off the message thread only set flags, which a timer turns into undo steps and the mark.
 * The list of preset files is shared by the registered managers, and each one rebuilds its own
 * copy when it changes. Calls to the preset bar go through callBar, which runs them on the message
 * thread.
 */
#include "processor/state/StateAndPresetManager.h"

#include "editor/PresetManagerComponent.h"
#include "processor/state/HostInfo.h"
#include "processor/state/RawXmlData.h"
#include "processor/state/RegularFile.h"
#include "processor/state/TemporaryFileName.h"
#include "processor/state/ZelmarXmlReader.h"

#include <unistd.h>

#include <cmath>

const juce::File StateAndPresetManager::presetDirectory =
    juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Zelmar DSP")
        .getChildFile ("Vorka6")
        .getChildFile ("Presets");
const juce::Identifier StateAndPresetManager::presetNameID { "PresetName" };
const juce::Identifier StateAndPresetManager::presetWasModifiedID { "presetWasModified" };
// One list for the whole process, kept sorted. It and allManagers are touched only under
// sharedResourcesLock.
juce::Array<juce::File> StateAndPresetManager::userPresetFilesAvailable;
juce::Array<StateAndPresetManager*> StateAndPresetManager::allManagers;
juce::CriticalSection StateAndPresetManager::sharedResourcesLock;

namespace
{
const juce::String defaultPresetName { "Default" };
const juce::String presetExtension { ".xml" };

bool isOnMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// A plain decimal number, finite, or nothing.
bool readFiniteNumber (const juce::var& value, float& result)
{
    // applyState passes the attribute as a string, so a missing "value" arrives as empty text, is
    // refused below, and the parameter keeps what it had.
    if (value.isVoid() || value.isObject() || value.isArray() || value.isBinaryData())
        return false;

    if (value.isString())
    {
        const auto text = value.toString().trim();
        // The character set turns away words such as "nan" and "inf" and hexadecimal forms before
        // any conversion is tried.
        if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
            return false;
    }

    const auto number = static_cast<double> (value);
    if (! std::isfinite (number))
        return false;

    // Checked again after narrowing: 1e39 is finite as a double but becomes an infinity as a
    // float.
    result = static_cast<float> (number);
    return std::isfinite (result);
}

constexpr juce::uint32 stateBlobMagic = 0x21324356;

// The longest file name the preset folder takes, in bytes.
size_t maxPresetFileNameBytes()
{
    constexpr long usual = 255;
    // pathconf gives -1 when it has no answer, for instance when the folder does not exist; the
    // usual limit then stands in.
    const auto limit = ::pathconf (StateAndPresetManager::presetDirectory.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    return (size_t) (limit > 0 ? limit : usual);
}

// The name a host state restores: one that a save would take, a stock name, or the name of a
// preset file in the folder (made by hand, it may hold what a save refuses). Anything else, such
// as a name of 100 KB or a path, restores as the default name, which names no file: a cut-down
// name could name another preset, which DELETE would then remove.
juce::String restorablePresetName (const juce::String& name, const juce::StringArray& stockNames)
{
    if (name.isEmpty())
        return defaultPresetName;
    if (StateAndPresetManager::checkPresetName (name).wasOk() || stockNames.contains (name))
        return name;

    // The extension counts towards the limit. With 255 bytes allowed, a name of 251 bytes passes
    // (251 + 4 for ".xml") and one of 252 does not.
    if (name.getNumBytesAsUTF8() + presetExtension.getNumBytesAsUTF8() <= maxPresetFileNameBytes())
    {
        const auto& folder = StateAndPresetManager::presetDirectory;
        const auto file = folder.getChildFile (name + presetExtension);
        // getChildFile resolves "..", subfolders and absolute paths, so the result is compared
        // with what was asked. "../Lead" ends up outside the folder and "a/Lead" in a subfolder,
        // and both fail the parent test.
        if (file.getParentDirectory() == folder && file.getFileNameWithoutExtension() == name
            && RegularFile::isRegular (file))
            return name;
    }

    return defaultPresetName;
}

// Compares place by place, so two lists with the same files in another order count as different.
// Both sides therefore have to be sorted in the same way first.
bool fileListsDiffer (const juce::Array<juce::File>& a, const juce::Array<juce::File>& b)
{
    if (a.size() != b.size())
        return true;

    for (int i = 0; i < a.size(); ++i)
        if (a.getReference (i) != b.getReference (i))
            return true;

    return false;
}

struct PresetFileOrder
{
    static int compareElements (const juce::File& a, const juce::File& b)
    {
        // Natural order puts "Lead 2" before "Lead 10" and ignores case. Names that differ only in
        // case tie there, and the plain comparison on the next line settles them, so the order
        // does not depend on how the folder was listed.
        const auto byName = a.getFileName().compareNatural (b.getFileName());
        return byName != 0 ? byName : a.getFileName().compare (b.getFileName());
    }
};

void sortAndRemoveDuplicates (juce::Array<juce::File>& files)
{
    PresetFileOrder order;
    files.sort (order);

    // Sorting has put equal files side by side. Going from the end keeps the lower indices valid
    // after a removal: in A, A, B nothing happens at 2, then index 1 is removed and A, B remain.
    for (int i = files.size() - 1; i > 0; --i)
        if (files.getReference (i) == files.getReference (i - 1))
            files.remove (i);
}
} // namespace

//==============================================================================
// Consumes parameter changes that arrived off the message thread.
class StateAndPresetManager::ChangeTimer : public juce::Timer
{
public:
    // The timer shares ownership of the Lifetime, not of the manager, so a callback can still lock
    // it and look for the manager after that has gone. At 30 Hz a change waits about 33 ms at most
    // when the message thread is idle.
    explicit ChangeTimer (std::shared_ptr<Lifetime> l) : lifetime (std::move (l)) { startTimerHz (30); }

    void timerCallback() override
    {
        // Held for the whole callback: the destructor takes the same lock to clear the pointer, so
        // the manager cannot go away in the middle of consumePendingChange.
        const juce::ScopedLock sl (lifetime->lock);
        if (lifetime->manager != nullptr)
            lifetime->manager->consumePendingChange();
    }

private:
    std::shared_ptr<Lifetime> lifetime;
};

//==============================================================================
StateAndPresetManager::StateAndPresetManager (juce::AudioProcessor& p,
                                              juce::AudioProcessorValueTreeState& vts,
                                              juce::StringArray& listenedIds,
                                              juce::UndoManager& um)
    : processor (p),
      undoManager (um),
      valueTreeState (vts),
      listenedParameterIds (listenedIds),
      lifetime (std::make_shared<Lifetime>())
{
    lifetime->manager = this;

    if (! presetDirectory.exists())
        presetDirectory.createDirectory();

    for (const auto& id : listenedParameterIds)
    {
        // Two registrations per parameter: the value tree state reports new values to
        // parameterChanged, while the parameter itself reports the start and end of gestures to
        // parameterGestureChanged. The destructor undoes both.
        valueTreeState.addParameterListener (id, this);
        if (auto* parameter = valueTreeState.getParameter (id))
            parameter->addListener (this);
    }

    // Started last, when the members that its callback uses are set up.
    changeTimer = std::make_unique<ChangeTimer> (lifetime);
}

StateAndPresetManager::~StateAndPresetManager()
{
    {
        // Waits for posted work that is running now; later posts find no manager.
        const juce::ScopedLock sl (lifetime->lock);
        // From here on, timer callbacks and posted work that lock the Lifetime find null and do
        // nothing. The Lifetime itself lives as long as one of them still holds it.
        lifetime->manager = nullptr;
    }

    changeTimer->stopTimer();
    if (isOnMessageThread() || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        changeTimer.reset();
    }
    else
    {
        // A timer may only go on the message thread, after any callback in progress.
        std::shared_ptr<ChangeTimer> timer (changeTimer.release());
        juce::MessageManager::callAsync ([timer] {});
    }

    for (const auto& id : listenedParameterIds)
    {
        valueTreeState.removeParameterListener (id, this);
        if (auto* parameter = valueTreeState.getParameter (id))
            parameter->removeListener (this);
    }

    // refreshAllManagers reads the lifetime of each listed manager under this lock, so an entry
    // has to be gone before the members are destroyed.
    const juce::ScopedLock sl (sharedResourcesLock);
    allManagers.removeAllInstancesOf (this);
}

//==============================================================================
juce::String StateAndPresetManager::getCurrentPresetName() const
{
    const juce::ScopedLock nl (nameLock);
    return currentPresetName;
}

void StateAndPresetManager::setCurrentPresetName (const juce::String& name)
{
    const juce::ScopedLock nl (nameLock);
    currentPresetName = name;
}

juce::String StateAndPresetManager::getPresetNameWithoutMark() const
{
    // The flag and the name are read under one lock, so they belong together. The star goes only
    // when the flag is set: "Lead*" marked modified gives "Lead", while the same text without the
    // flag is taken as the name itself.
    const juce::ScopedLock nl (nameLock);
    if (presetWasModified && currentPresetName.endsWithChar ('*'))
        return currentPresetName.dropLastCharacters (1);
    return currentPresetName;
}

void StateAndPresetManager::setDefaultUIWidth (int width)
{
    // Sets the last width as well, so a state saved before the first resize carries the default.
    // Calling this after a restore would replace the restored width.
    defaultUIWidth = width;
    lastUIWidth = width;
}

void StateAndPresetManager::setDefaultUIHeight (int height)
{
    defaultUIHeight = height;
    lastUIHeight = height;
}

void StateAndPresetManager::setUISizeLimits (int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    minUIWidth = minWidth;
    minUIHeight = minHeight;
    // A maximum below the minimum is raised to it, since applyState passes both to jlimit, which
    // needs a range that is not inverted. Limits of 800 and 600 become 800 and 800.
    maxUIWidth = juce::jmax (minWidth, maxWidth);
    maxUIHeight = juce::jmax (minHeight, maxHeight);
}

PresetManagerComponent* StateAndPresetManager::createPresetManagerComponent (juce::Component& popupParent, bool showUndoRedo)
{
    auto* bar = new PresetManagerComponent (popupParent, this, showUndoRedo);
    presetManagerComponent = bar;
    return bar;
}

void StateAndPresetManager::initDefaultPreset()
{
    ++defaultPresetRuns;
    loadDefaultPreset();
}

bool StateAndPresetManager::isStockPresetSelected (juce::String name) const
{
    // Accepts names with or without the mark: "Default*" is cut to "Default", and a name with no
    // star comes through whole.
    const auto stripped = name.upToLastOccurrenceOf ("*", false, true);
    return stripped == defaultPresetName || stockPresetNames.contains (stripped);
}

//==============================================================================
void StateAndPresetManager::onMessageThread (std::function<void (StateAndPresetManager&)> work)
{
    // On the message thread the work runs before this returns, under whatever locks the caller
    // holds. From another thread it is posted and runs later, so a caller cannot count on its
    // effect.
    if (isOnMessageThread())
    {
        work (*this);
        return;
    }

    // The posted function captures the Lifetime and not this, because the manager may be destroyed
    // before the message is delivered.
    auto guard = lifetime;
    juce::MessageManager::callAsync ([guard, work = std::move (work)]
                                     {
                                         const juce::ScopedLock sl (guard->lock);
                                         if (guard->manager != nullptr)
                                             work (*guard->manager);
                                     });
}

void StateAndPresetManager::callBar (std::function<void (PresetBarView&)> call)
{
    onMessageThread ([call = std::move (call)] (StateAndPresetManager& m)
                     {
                         // Looked up when the call runs, not when it was posted, so a call that
                         // finds no bar is simply dropped.
                         if (m.presetManagerComponent != nullptr)
                             call (*m.presetManagerComponent);
                     });
}

//==============================================================================
void StateAndPresetManager::getStateInformation (juce::MemoryBlock& destData, bool hostState)
{
    createStateBlob (destData, hostState, getPresetNameWithoutMark());
}

// The name is a parameter, not read from the current one, because savePreset writes the new name
// into the file before it becomes current.
void StateAndPresetManager::createStateBlob (juce::MemoryBlock& destData, bool hostState, const juce::String& presetName)
{
    juce::ValueTree state;
    {
        const juce::ScopedLock sl (stateLock);
        state = valueTreeState.copyState();
    }

    // Set on the copy, so the live tree does not gain the property and no undo step arises from
    // saving.
    state.setProperty (presetNameID, presetName, nullptr);

    auto xml = state.createXml();
    if (xml == nullptr)
        return;

    if (hostState)
    {
        // Window size, mark and first-load flag belong to a project. A preset leaves them out and
        // drops the excluded parameters instead.
        xml->setAttribute ("lastUIWidth", lastUIWidth.load());
        xml->setAttribute ("lastUIHeight", lastUIHeight.load());
        xml->setAttribute (presetWasModifiedID, presetWasModified.load() ? 1 : 0);
        xml->setAttribute ("first-load-pro-tools", firstLoadProTools.load() ? 1 : 0);
    }
    else
    {
        for (auto* child = xml->getFirstChildElement(); child != nullptr;)
        {
            // Taken before the removal, which deletes the child and with it the link to the next
            // one.
            auto* next = child->getNextElement();
            if (excludedFromPresetSave.contains (child->getStringAttribute ("id")))
                xml->removeChildElement (child, true);
            child = next;
        }
    }

    saveStateAdditional (xml);
    // Puts an eight-byte header, a marker and the text length, in front of the text. readStateBlob
    // expects the same layout, so preset files and host states share one reader.
    juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool StateAndPresetManager::setStateInformation (const void* data, int sizeInBytes, bool hostState)
{
    auto xml = readStateBlob (data, sizeInBytes);
    bool accepted = false;

    if (xml != nullptr)
    {
        // Set before the parameters change, so that parameterChanged and parameterGestureChanged
        // ignore the values being restored. Both flags are cleared below on every path, also when
        // the blob was refused.
        restoringHostState = hostState;
        accepted = applyState (*xml, hostState);
    }

    restoringHostState = false;
    loadingPreset = false;

    if (accepted && hostState)
    {
        // A restored project starts a fresh undo history: its values are not a step.
        onMessageThread ([] (StateAndPresetManager& m)
                         {
                             const juce::ScopedLock sl (m.stateLock);
                             // Values still waiting are written into the tree first. Cleared the
                             // other way round, the history would receive them later as a step
                             // that undoes the restored project.
                             m.flushParameterValues();
                             m.undoManager.clearUndoHistory();
                         });
    }

    callBar ([] (PresetBarView& bar) { bar.stateLoadFinished(); });
    return accepted;
}

std::unique_ptr<juce::XmlElement> StateAndPresetManager::readStateBlob (const void* data, int sizeInBytes)
{
    // The binary XML wrapper, read strictly: the whole declared text must be there and
    // pass the outside-text reader (a cut-off text is not half a state).
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != stateBlobMagic)
        return {};

    // Read as signed, so a length with the top bit set turns negative and is refused. The text
    // must also fit behind the header: a blob of 100 bytes may declare at most 92.
    const auto length = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0 || length > (juce::int64) sizeInBytes - 8)
        return {};

    ZelmarXmlReader::Limits limits;
    limits.maxBytes = (size_t) maxStateTextSize;
    // The product writes 9 names, 4 more for each stored impulse response and 3 in the old
    // form: 28 with every custom slot in use, well within this.
    limits.maxNames = 256;
    return ZelmarXmlReader (limits).read (static_cast<const char*> (data) + 8, (size_t) length);
}

bool StateAndPresetManager::applyState (const juce::XmlElement& xmlIn, bool hostState)
{
    const juce::ScopedLock sl (stateLock);

    // Tested before anything is touched: a state with another root tag leaves name, sizes and
    // parameters as they were.
    if (! xmlIn.hasTagName (valueTreeState.state.getType()))
        return false;

    // Left set on return; setStateInformation and loadExternalPreset clear it once the values are
    // in.
    loadingPreset = ! hostState;
    // xmlIn is const, and loadStateAdditional is handed a pointer through which it can change the
    // tree, so it works on a copy. The name is read before that call, the other attributes after
    // it.
    auto xml = std::make_unique<juce::XmlElement> (xmlIn);
    const auto name = xml->getStringAttribute (presetNameID).trim();
    loadStateAdditional (xml);
    updateAfterLoadingState();

    if (hostState)
    {
        // A missing attribute gives the default width, and an extreme one is pulled into the
        // limits set by setUISizeLimits.
        lastUIWidth = juce::jlimit (minUIWidth.load(), maxUIWidth.load(),
                                    xml->getIntAttribute ("lastUIWidth", defaultUIWidth));
        lastUIHeight = juce::jlimit (minUIHeight.load(), maxUIHeight.load(),
                                     xml->getIntAttribute ("lastUIHeight", defaultUIHeight));
        firstLoadProTools = xml->getBoolAttribute ("first-load-pro-tools", true);

        const auto restoredName = restorablePresetName (name, stockPresetNames);
        const juce::ScopedLock nl (nameLock);
        // A state without the attribute counts as modified. The blob stores the name without its
        // mark, so it is added back here: "Lead" with the flag set is shown as "Lead*".
        presetWasModified = xml->getBoolAttribute (presetWasModifiedID, true);
        currentPresetName = restoredName;
        if (presetWasModified)
            currentPresetName << "*";
    }

    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parameter == nullptr)
            continue;

        const auto& id = parameter->paramID;
        if (! hostState && excludedFromPresetLoad.contains (id))
            continue;

        // Read from the XML itself, as juce::ValueTree::getChildWithProperty would find it in a
        // tree made of it: making that tree decodes every "base64:" attribute into a block of
        // the size its text claims, whatever the text holds.
        const auto* match = xml->getChildByAttribute ("id", id);
        float value = 0.0f;
        // No entry or an unreadable number leaves this parameter alone and goes on with the next,
        // so a state that lacks some parameters still loads.
        if (match == nullptr || ! readFiniteNumber (match->getStringAttribute ("value"), value))
            continue;

        parameter->beginChangeGesture();
        // The XML holds the value in the parameter's own units, while the host takes 0 to 1. On a
        // linear range of 0 to 10, a stored 5 is sent as 0.5.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
    }

    if (HostInfo::getHostType() == juce::PluginHostType::FruityLoops)
    {
        const auto shown = getCurrentPresetName();
        callBar ([shown] (PresetBarView& bar) { bar.showPresetName (shown); });
    }

    return true;
}

//==============================================================================
void StateAndPresetManager::parameterChanged (const juce::String&, float)
{
    if (suppressChangeTracking || restoringHostState || loadingPreset)
        return;

    if (isOnMessageThread())
        modifiedCurrentPreset();
    else
        pendingChange = true; // the audio thread neither allocates nor posts
}

void StateAndPresetManager::flushParameterValues()
{
    // Called for its side effect: copyState first writes parameter values that have not reached
    // the tree yet into it. The returned copy is dropped.
    valueTreeState.copyState();
}

// Every gesture (a knob drag, a host's touch) starts its own undo step.
void StateAndPresetManager::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (! gestureIsStarting || restoringHostState || loadingPreset)
        return;

    if (isOnMessageThread())
        startUndoTransaction();
    else
        pendingTransaction = true;
}

// The undo manager is not thread-safe: its steps are taken under stateLock, which
// also covers the state copy a host may ask for on another thread.
void StateAndPresetManager::startUndoTransaction()
{
    const juce::ScopedLock sl (stateLock);
    // Flushed before the new transaction opens, so changes made up to now stay in the old step
    // instead of sliding into the next one.
    flushParameterValues();
    undoManager.beginNewTransaction();
}

void StateAndPresetManager::consumePendingChange()
{
    // exchange reads and clears in one go, so a change that arrives meanwhile is kept for the next
    // tick, and many between two ticks count as one. The transaction comes first, so the new step
    // is open before the change is marked.
    if (pendingTransaction.exchange (false))
        startUndoTransaction();

    if (pendingChange.exchange (false))
        modifiedCurrentPreset();
}

void StateAndPresetManager::modifiedCurrentPreset()
{
    if (restoringHostState || loadingPreset)
        return;

    {
        const juce::ScopedLock nl (nameLock);
        // Only the call that turns the flag on adds the star: "Lead" becomes "Lead*" and stays so,
        // however many changes follow. Later ones just tell the bar that there is something to
        // undo.
        if (! presetWasModified.exchange (true))
        {
            currentPresetName << "*";
        }
        else
        {
            callBar ([] (PresetBarView& bar) { bar.enableUndo(); });
            return;
        }
    }

    callBar ([] (PresetBarView& bar) { bar.modifiedCurrentPreset(); });
}

//==============================================================================
juce::Result StateAndPresetManager::checkPresetName (const juce::String& nameIn)
{
    const auto name = nameIn.trim();

    if (name.isEmpty())
        return juce::Result::fail ("The name is empty.");
    // Characters and bytes are limited separately, because one character can take up to four bytes
    // in UTF-8 and the file system counts bytes.
    if (name.length() > maxPresetNameLength
        || name.getNumBytesAsUTF8() + presetExtension.getNumBytesAsUTF8() > maxPresetFileNameBytes())
        return juce::Result::fail ("The name is too long.");
    // Barring the star also keeps the modified mark distinct from the name in saved presets.
    if (name.containsAnyOf ("/\\:*?\"<>|"))
        return juce::Result::fail ("The name holds a character that file names cannot.");

    for (auto c : name)
        if (c < 0x20 || c == 0x7f)
            return juce::Result::fail ("The name holds a control character.");

    // scanPresetDirectory skips files that start with a dot, so such a preset would vanish from
    // the list. JUCE reads a leading ~ as the start of an absolute path, which would lead out of
    // the folder.
    if (name.startsWithChar ('.') || name.startsWithChar ('~'))
        return juce::Result::fail ("The name cannot start with . or ~.");
    if (name.equalsIgnoreCase (defaultPresetName))
        return juce::Result::fail ("Default is the name of the state when no preset is loaded.");

    return juce::Result::ok();
}

void StateAndPresetManager::initDirectories()
{
    if (! presetDirectory.exists())
        presetDirectory.createDirectory();
}

int StateAndPresetManager::getNumRegisteredManagers()
{
    const juce::ScopedLock sl (sharedResourcesLock);
    return allManagers.size();
}

juce::Array<juce::File> StateAndPresetManager::scanPresetDirectory()
{
    juce::Array<juce::File> found;

    if (! presetDirectory.isDirectory())
        return found;

    for (const auto& file : presetDirectory.findChildFiles (juce::File::findFiles, false, "*" + presetExtension,
                                                            juce::File::FollowSymlinks::yes))
    {
        // Listing matches case-insensitively on some systems; keep only our own extension.
        if (! file.getFileName().endsWith (presetExtension) || file.getFileName().startsWithChar ('.'))
            continue;
        if (file.getFileNameWithoutExtension().isEmpty() || ! RegularFile::isRegular (file))
            continue; // dangling links, folders, FIFOs, devices, sockets
        found.add (file);
    }

    sortAndRemoveDuplicates (found);
    return found;
}

void StateAndPresetManager::setSharedList (juce::Array<juce::File> files)
{
    bool changed = false;
    {
        const juce::ScopedLock sl (sharedResourcesLock);
        if (fileListsDiffer (files, userPresetFilesAvailable))
        {
            userPresetFilesAvailable.swapWith (files);
            changed = true;
        }
    }

    // Called once the lock is released. A rebuild takes presetLock and then sharedResourcesLock,
    // and entering it with the second already held would reverse that order and could deadlock
    // with a save.
    if (changed)
        refreshAllManagers();
}

void StateAndPresetManager::refreshAllManagers()
{
    // Shared pointers are collected under the lock and used after it, so a manager may be
    // destroyed while the loop runs: its Lifetime stays valid and its manager pointer is null by
    // then.
    std::vector<std::shared_ptr<Lifetime>> guards;
    {
        const juce::ScopedLock sl (sharedResourcesLock);
        guards.reserve ((size_t) allManagers.size());
        for (auto* m : allManagers)
            guards.push_back (m->lifetime);
    }

    // Every manager rebuilds on the message thread, holding no other manager's lock.
    for (auto& guard : guards)
    {
        auto rebuild = [guard]
        {
            const juce::ScopedLock sl (guard->lock);
            if (guard->manager != nullptr)
                guard->manager->userPresetFilesAvailableChanged();
        };

        if (isOnMessageThread())
            rebuild();
        else
            juce::MessageManager::callAsync (rebuild);
    }
}

void StateAndPresetManager::addAllPresets()
{
    addStockPresetArrays();

    {
        const juce::ScopedLock sl (sharedResourcesLock);
        // Registered before the scan, so a change that another manager makes in the meantime
        // reaches this one too. A repeated call does not add a second entry.
        allManagers.addIfNotAlreadyThere (this);
    }

    auto found = scanPresetDirectory();
    bool changed = false;
    {
        const juce::ScopedLock sl (sharedResourcesLock);
        if (fileListsDiffer (found, userPresetFilesAvailable))
        {
            userPresetFilesAvailable.swapWith (found);
            changed = true;
        }
    }

    // This manager's own list is ready at once, wherever it is built.
    {
        // Built here even when the shared list did not change: if another manager has already
        // found the same files, no refresh follows and this list would stay empty.
        const juce::ScopedLock pl (presetLock);
        juce::Array<juce::File> files;
        {
            const juce::ScopedLock sl (sharedResourcesLock);
            files = userPresetFilesAvailable;
        }
        userPresets.clear();
        for (const auto& f : files)
            userPresets.emplace_back (f.getFileNameWithoutExtension(), f);
    }

    if (changed)
        refreshAllManagers();
}

void StateAndPresetManager::rescanPresets()
{
    setSharedList (scanPresetDirectory());
}

void StateAndPresetManager::userPresetFilesAvailableChanged()
{
    {
        const juce::ScopedLock pl (presetLock);
        juce::Array<juce::File> files;
        {
            const juce::ScopedLock sl (sharedResourcesLock);
            files = userPresetFilesAvailable;
        }

        userPresets.clear();
        userPresets.reserve ((size_t) files.size());
        for (const auto& f : files)
            userPresets.emplace_back (f.getFileNameWithoutExtension(), f);
    }

    // Sent after presetLock is released, because on the message thread the bar's code runs inside
    // this call.
    callBar ([] (PresetBarView& bar) { bar.userPresetsAvailableChanged(); });
}

juce::StringArray StateAndPresetManager::getUserPresetList() const
{
    const juce::ScopedLock pl (presetLock);
    juce::StringArray names;
    names.ensureStorageAllocated ((int) userPresets.size());
    for (const auto& entry : userPresets)
        names.add (entry.first);
    return names;
}

// The caller holds presetLock. Names are compared exactly, and an unknown name gives an empty
// File, which callers test for.
juce::File StateAndPresetManager::findUserPresetFileLocked (const juce::String& name) const
{
    for (const auto& entry : userPresets)
        if (entry.first == name)
            return entry.second;
    return {};
}

juce::File StateAndPresetManager::findUserPresetFile (const juce::String& name) const
{
    const juce::ScopedLock pl (presetLock);
    return findUserPresetFileLocked (name);
}

//==============================================================================
bool StateAndPresetManager::loadPreset (const juce::String& name)
{
    const juce::ScopedLock pl (presetLock);

    // A stock name wins over a user file of the same name, which cannot be reached through here.
    if (stockPresetNames.contains (name))
    {
        {
            const juce::ScopedLock nl (nameLock);
            presetWasModified = false;
            currentPresetName = name;
        }
        loadStockPreset (name);
        callBar ([name] (PresetBarView& bar) { bar.presetLoaded (name, false); });
        return true;
    }

    return loadExternalPreset (name);
}

bool StateAndPresetManager::loadExternalPreset (const juce::String& name)
{
    // loadPreset already holds this lock when it calls here; a juce::CriticalSection may be taken
    // again by the same thread.
    const juce::ScopedLock pl (presetLock);

    const auto file = findUserPresetFileLocked (name);
    juce::MemoryBlock content;
    if (file.getFullPathName().isEmpty() || ! RegularFile::read (file, maxPresetFileSize, content))
        return false;

    auto xml = readStateBlob (content.getData(), (int) content.getSize());

    // Nothing changes unless the file holds a state we can apply.
    if (xml == nullptr || ! xml->hasTagName (valueTreeState.state.getType()))
        return false;

    {
        const juce::ScopedLock nl (nameLock);
        currentPresetName = name;
        presetWasModified = false;
    }

    // The whole load is one undo step.
    startUndoTransaction();

    // The old value is put back afterwards, not simply false, so a load inside a section that
    // already suppresses tracking does not switch it on early.
    const bool wasSuppressed = suppressChangeTracking.exchange (true);
    loadingPreset = true;
    applyState (*xml, false);
    loadingPreset = false;
    suppressChangeTracking = wasSuppressed;

    // Closes the load's step: the flush inside brings the loaded values into it, and the
    // transaction opened next takes the edits that follow. Without it the first edit would be
    // undone together with the load.
    startUndoTransaction();

    const bool canDelete = ! isStockPresetSelected (name);
    callBar ([name, canDelete] (PresetBarView& bar)
             {
                 bar.presetLoaded (name, canDelete);
                 bar.stateLoadFinished();
             });
    return true;
}

juce::Result StateAndPresetManager::savePreset (const juce::String& nameIn, bool onlyIfNew)
{
    const auto check = checkPresetName (nameIn);
    if (check.failed())
        return check;

    const auto name = nameIn.trim();
    bool isNew = false;
    juce::File target;

    {
        const juce::ScopedLock pl (presetLock);

        if (presetWasModified)
            return juce::Result::fail ("The preset is marked modified.");

        isNew = findUserPresetFileLocked (name) == juce::File();
        if (! isNew && onlyIfNew)
            return juce::Result::fail ("A preset of that name exists.");

        target = presetDirectory.getChildFile (name + presetExtension);
        // Confirms on the resulting path that the file lies directly in the folder and that its
        // name reads back unchanged, since the list later derives preset names from file names.
        if (target.getParentDirectory() != presetDirectory || target.getFileNameWithoutExtension() != name)
            return juce::Result::fail ("The name does not make a file in the preset folder.");

        if (! presetDirectory.isDirectory() && ! presetDirectory.createDirectory())
            return juce::Result::fail ("The preset folder cannot be made.");
        if (target.isDirectory())
            return juce::Result::fail ("A folder of that name is in the way.");

        // The file holds the preset's own name, which becomes current only once written.
        juce::MemoryBlock data;
        createStateBlob (data, false, name);

        // The data goes to a separate file, which replaces the target only when complete, so a
        // failed write leaves an existing preset of that name as it was.
        const auto temp = TemporaryFileName::siblingFor (target);
        bool written = false;
        {
            juce::FileOutputStream out (temp, 16384);
            if (out.openedOk())
            {
                // FileOutputStream opens an existing file at its end, so leftovers under the
                // temporary name are overwritten from the start and cut off.
                out.setPosition (0);
                out.truncate();
                written = out.write (data.getData(), data.getSize());
                out.flush();
                written = written && out.getStatus().wasOk();
            }
        }

        if (! written || temp.getSize() != (juce::int64) data.getSize() || ! temp.replaceFileIn (target))
        {
            temp.deleteFile();
            return juce::Result::fail ("The preset file could not be written.");
        }

        setCurrentPresetName (name);
        presetWasModified = false;

        if (isNew)
        {
            {
                const juce::ScopedLock sl (sharedResourcesLock);
                // The new file joins the list without a scan and is sorted in, so that a later
                // scan of the same files finds no difference. Overwriting a known preset changes
                // no list.
                userPresetFilesAvailable.addIfNotAlreadyThere (target);
                sortAndRemoveDuplicates (userPresetFilesAvailable);
            }
        }
    }

    if (isNew)
        refreshAllManagers();

    return juce::Result::ok();
}

juce::Result StateAndPresetManager::deletePreset()
{
    {
        const juce::ScopedLock pl (presetLock);

        const auto name = getCurrentPresetName();
        const auto file = findUserPresetFileLocked (name);
        if (file == juce::File() || isStockPresetSelected (name))
            return juce::Result::fail ("No user preset of that name is current.");

        // Deleted first, so a failure leaves list and name untouched. JUCE also reports success
        // for a file that was already gone, and its stale entry then goes as well.
        if (! file.deleteFile())
            return juce::Result::fail ("The preset file could not be deleted.");

        {
            const juce::ScopedLock sl (sharedResourcesLock);
            userPresetFilesAvailable.removeAllInstancesOf (file);
        }

        // Only the name changes; the parameters keep the values of the deleted preset.
        setCurrentPresetName (defaultPresetName);
    }

    refreshAllManagers();
    callBar ([] (PresetBarView& bar) { bar.clearPresetSelection(); });
    return juce::Result::ok();
}

void StateAndPresetManager::loadPresetFromName (const juce::String& name)
{
    // From another thread this returns before the load has run, and its result is not reported.
    onMessageThread ([name] (StateAndPresetManager& m) { m.loadPreset (name); });
}

void StateAndPresetManager::switchPreset (bool next)
{
    callBar ([next] (PresetBarView& bar) { bar.switchPreset (next); });
}

bool StateAndPresetManager::loadStockPresetFromBinary (const juce::String& name)
{
    RawXmlData raw (name.toStdString());
    if (raw.size == 0)
        return false;

    // Passed as a preset, not a host state: window size and mark stay, and the parameters excluded
    // from preset loads keep their values.
    setStateInformation (raw.data, raw.size, false);
    return true;
}
