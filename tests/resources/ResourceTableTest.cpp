/*
 * Holds the embedded resource list, its lookup functions, RawData and getImageAsset to one
 * expected table. rawDataOutput and imageAssetOutput run a lookup with stdout captured, so a test
 * can check both the result and the message that a miss prints. Hits must be silent and point at
 * the embedded block, while misses must give nothing. The image tests ask for the same name twice
 * to tell a cached image from one decoded again.
 */
#include "widgets/RawData.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// identifier is the lookup key and fileName the name it was embedded from. The key drops hyphens
// and turns the dot into an underscore: Lato-Bold.ttf becomes LatoBold_ttf.
struct Entry
{
    const char* identifier;
    const char* fileName;
};

// The table, in the order the resource list must keep.
constexpr Entry table[] = {
    { "half_octagon_png", "half_octagon.png" },
    { "headphones_2_png", "headphones_2.png" },
    { "zelmar_logo_black_png", "zelmar_logo_black.png" },
    { "zelmar_logo_grey_png", "zelmar_logo_grey.png" },
    { "zelmar_logo_white_png", "zelmar_logo_white.png" },
    { "vorka_6_knob_png", "vorka_6_knob.png" },
    { "icon1024_png", "icon1024.png" },
    { "icon512_png", "icon512.png" },
    { "vorka_6_icon_png", "vorka_6_icon.png" },
    { "vorka_6_background_jpg", "vorka_6_background.jpg" },
    { "folder_svg", "folder.svg" },
    { "KESTRAM_CAB_wav", "KESTRAM_CAB.wav" },
    { "metronome_click_wav", "metronome_click.wav" },
    { "LatoBold_ttf", "Lato-Bold.ttf" },
    { "LatoLight_ttf", "Lato-Light.ttf" },
    { "LatoRegular_ttf", "Lato-Regular.ttf" },
    { "MontserratLight_ttf", "Montserrat-Light.ttf" },
    { "MontserratMedium_ttf", "Montserrat-Medium.ttf" },
    { "MontserratRegular_ttf", "Montserrat-Regular.ttf" },
    { "MontserratSemiBold_ttf", "Montserrat-SemiBold.ttf" },
    { "Zelmar_Font_Bold_ttf", "Zelmar_Font_Bold.ttf" },
    { "Zelmar_Font_Light_ttf", "Zelmar_Font_Light.ttf" },
    { "Zelmar_Font_Medium_ttf", "Zelmar_Font_Medium.ttf" },
    { "RobotoBold_ttf", "Roboto-Bold.ttf" },
    { "RobotoLight_ttf", "Roboto-Light.ttf" },
    { "RobotoMedium_ttf", "Roboto-Medium.ttf" },
    { "RobotoRegular_ttf", "Roboto-Regular.ttf" },
    { "KESTRAM_DRIVE_json", "KESTRAM_DRIVE.json" },
};
// Taken from the array, so a new row is counted without a second edit.
constexpr int tableSize = (int) (sizeof (table) / sizeof (table[0]));

// Returns what the RawData constructor prints and passes the object out through result. GoogleTest
// allows one stdout capture at a time, so each capture must end before another begins.
std::string rawDataOutput (const char* name, RawData& result)
{
    testing::internal::CaptureStdout();
    result = RawData (name);
    return testing::internal::GetCapturedStdout();
}

// The same for getImageAsset. The image passed out stays alive in the caller, which the cache test
// needs for its comparison.
std::string imageAssetOutput (const std::string& name, juce::Image& result)
{
    testing::internal::CaptureStdout();
    result = getImageAsset (name);
    return testing::internal::GetCapturedStdout();
}
} // namespace

TEST (ResourceTable, ListsEveryResourceInOrder)
{
    // Fatal, because the loop indexes both BinaryData arrays up to tableSize.
    ASSERT_EQ (BinaryData::namedResourceListSize, tableSize);
    for (int i = 0; i < tableSize; ++i)
    {
        SCOPED_TRACE (table[i].identifier);
        // The two arrays run in parallel: index i must name the same resource in both, and the
        // lookup by identifier must agree with them.
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[i].identifier);
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[i].fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (table[i].identifier), table[i].fileName);
    }
}

TEST (ResourceTable, EveryIdentifierGivesItsBlockWithATrailingZero)
{
    for (const auto& entry : table)
    {
        SCOPED_TRACE (entry.identifier);
        // A size that no resource can have, so a lookup that failed to set it would show up in the
        // comparison below.
        int namedSize = -1;
        const char* named = BinaryData::getNamedResource (entry.identifier, namedSize);

        // Built from null just to have an object to assign to. Its own miss message is printed
        // before the capture starts, so it cannot disturb the check for silence.
        RawData raw (nullptr);
        EXPECT_EQ (rawDataOutput (entry.identifier, raw), "");
        ASSERT_NE (raw.data, nullptr);
        // Equal pointers, not equal contents: RawData must refer to the embedded block without
        // copying it.
        EXPECT_EQ (raw.data, named);
        EXPECT_EQ (raw.size, namedSize);
        EXPECT_GT (raw.size, 0);
        // The zero sits just past the counted bytes, so a text resource can also be read as a C
        // string.
        EXPECT_EQ (raw.data[raw.size], 0);
    }
}

TEST (ResourceTable, MissesPrintTheNameAndGiveNothing)
{
    struct Case
    {
        const char* name;
        const char* printed;
    };
    // The match is exact: a file name, another letter case or a trailing space misses. Null prints
    // the same line as an empty name.
    const Case cases[] = {
        { "KESTRAM_CAB.wav", "File not found: KESTRAM_CAB.wav\n" },
        { "Lato-Bold.ttf", "File not found: Lato-Bold.ttf\n" },
        { "kestram_cab_wav", "File not found: kestram_cab_wav\n" },
        { "KESTRAM_CAB_wav ", "File not found: KESTRAM_CAB_wav \n" },
        { "Default_xml", "File not found: Default_xml\n" },
        { "", "File not found: \n" },
        { nullptr, "File not found: \n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name != nullptr ? c.name : "(null)");
        // Starts from a hit, so the null pointer and zero size below must come from the miss.
        RawData raw ("KESTRAM_CAB_wav");
        EXPECT_EQ (rawDataOutput (c.name, raw), c.printed);
        EXPECT_EQ (raw.data, nullptr);
        EXPECT_EQ (raw.size, 0);
    }
}

TEST (ResourceTable, NamedLookupOfNoResourceIsSilentAndEmpty)
{
    // The cast gives the list one element type; a bare nullptr would keep it from being deduced.
    for (const char* name : { (const char*) nullptr, "", "KESTRAM_CAB.wav", "nothing_png" })
    {
        // Not zero, so the check below proves that a miss writes the size.
        int size = 123;
        testing::internal::CaptureStdout();
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ (size, 0);
    }
    // This lookup goes from identifier to file name and does not accept a file name.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("Lato-Bold.ttf"), nullptr);
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("LatoBold_ttf"), "Lato-Bold.ttf");
}

TEST (ImageAssets, DecodesEveryPngAndServesTheSecondCallFromTheCache)
{
    struct Case
    {
        const char* name;
        int width, height;
    };
    // Names leave out the _png that getImageAsset adds. The knob's 4448 rows are 16 frames of 278.
    const Case cases[] = {
        { "half_octagon", 800, 390 },   { "headphones_2", 512, 512 },      { "zelmar_logo_black", 700, 104 },
        { "zelmar_logo_grey", 401, 60 }, { "zelmar_logo_white", 700, 104 }, { "vorka_6_knob", 199, 4448 },
        { "icon1024", 1024, 1024 },     { "icon512", 512, 512 },           { "vorka_6_icon", 256, 256 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image first, second;
        EXPECT_EQ (imageAssetOutput (c.name, first), "");
        ASSERT_TRUE (first.isValid());
        EXPECT_EQ (first.getWidth(), c.width);
        EXPECT_EQ (first.getHeight(), c.height);

        EXPECT_EQ (imageAssetOutput (c.name, second), "");
        // Comparing juce::Image objects tests whether they share the same pixel data, so a second
        // decode of the same picture would be unequal.
        EXPECT_TRUE (second == first) << "second call decoded a new image instead of using the cache";
    }
}

TEST (ImageAssets, MissingNameIsNotCachedAndPrintsThePngName)
{
    // The second round would print nothing if the first miss had been stored as an empty image.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        juce::Image image;
        EXPECT_EQ (imageAssetOutput ("vorka_6_knob.png", image), "File not found: vorka_6_knob.png_png\n");
        EXPECT_FALSE (image.isValid());
    }
    juce::Image image;
    // This picture exists, but as a JPEG under the _jpg identifier, so the added _png cannot find
    // it.
    EXPECT_EQ (imageAssetOutput ("vorka_6_background", image), "File not found: vorka_6_background_png\n");
    EXPECT_FALSE (image.isValid());
}
