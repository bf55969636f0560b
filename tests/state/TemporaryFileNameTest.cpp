/*
 * Checks that temporary names sit hidden beside their target and never repeat, even when two
 * threads ask for them at once.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/TemporaryFileName.h"

#include <future>
#include <set>
#include <string>
#include <vector>

TEST (TemporaryFileName, SiblingIsHiddenAndNamedAfterTheTarget)
{
    const auto target = juce::File ("/tmp/presets/Two.dots.xml");
    const auto temp = TemporaryFileName::siblingFor (target);
    EXPECT_EQ (temp.getParentDirectory(), target.getParentDirectory());
    // Just the last extension is dropped, so the dot inside "Two.dots" stays.
    EXPECT_TRUE (temp.getFileName().startsWith (".Two.dots.tmp")) << temp.getFileName();
    // Asking twice for the same target must give two different names.
    EXPECT_NE (temp, TemporaryFileName::siblingFor (target));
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

    auto first = std::async (std::launch::async, make);
    auto second = std::async (std::launch::async, make);

    // A set keeps equal tags once, so one repeat among the 40000 would make the size fall short.
    std::set<std::string> all;
    for (auto* f : { &first, &second })
        for (auto& tag : f->get())
            all.insert (tag);

    EXPECT_EQ (all.size(), (size_t) (2 * perThread));
}
