/*
 * Creates the plugin through its factory and checks its name.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

TEST (Smoke, CreatesThePlugin)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    EXPECT_EQ (p->getName(), "Vorka6");
}
