/*
 * Checks the names used for temporary files beside a preset: hidden, within the byte limit for any
 * target, unrelated to the target's name, and never handed out twice, even to two threads at once.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/TemporaryFileName.h"

#include <future>
#include <set>
#include <string>
#include <vector>

TEST (TemporaryFileName, SiblingIsHiddenShortAndNotNamedAfterTheTarget)
{
    // The longest name is 255 bytes of file name (59 four-byte characters and ".xml" is 240).
    const juce::String guitars = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"), 59);
    // The last name is the longest possible, 251 + 4 = 255 bytes, so a temporary name built by
    // adding to the target's would not fit.
    for (const auto& name : { juce::String ("Two.dots.xml"), guitars + ".xml", juce::String::repeatedString ("n", 251) + ".xml" })
    {
        const auto target = juce::File ("/tmp/presets").getChildFile (name);
        const auto temp = TemporaryFileName::siblingFor (target);
        const auto tempName = temp.getFileName();
        SCOPED_TRACE (tempName.toStdString());

        EXPECT_EQ (temp.getParentDirectory(), target.getParentDirectory());
        EXPECT_TRUE (tempName.startsWithChar ('.'));
        EXPECT_FALSE (tempName.endsWith (".xml")) << "never listed as a preset";
        EXPECT_LE ((int) tempName.getNumBytesAsUTF8(), TemporaryFileName::maxNameBytes);
        EXPECT_FALSE (tempName.contains (target.getFileNameWithoutExtension().substring (0, 3)));
        EXPECT_NE (temp, TemporaryFileName::siblingFor (target));
    }
}

TEST (TemporaryFileName, TagsFromTwoThreadsAtOnceAreAllDifferent)
{
    constexpr int perThread = 20000;
    auto make = [] {
        std::vector<std::string> tags;
        tags.reserve (perThread);
        for (int i = 0; i < perThread; ++i)
            tags.push_back (TemporaryFileName::nextTag().toStdString());
        return tags;
    };

    // The async policy forces real threads; the default one may put the work off until get() and
    // run both one after the other.
    auto first = std::async (std::launch::async, make);
    auto second = std::async (std::launch::async, make);

    std::set<std::string> all;
    for (auto* f : { &first, &second })
        for (auto& tag : f->get())
            all.insert (tag);

    // A set drops duplicates, so a single repeated tag makes the size fall below 40000.
    EXPECT_EQ (all.size(), (size_t) (2 * perThread));
}
