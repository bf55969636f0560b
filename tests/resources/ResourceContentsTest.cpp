/*
 * Decodes embedded images, a click sound, an SVG, fonts and a JSON model, and compares their
 * sizes, pixels, formats, names and weight shapes with fixed values. The knob test takes its strip
 * from getImageAsset; the others hand the BinaryData pointer and size straight to a JUCE or
 * nlohmann parser. Fatal assertions stand before code that would use a null or invalid result.
 * Each test stands alone, and the frame constants serve the knob test.
 */
#include "widgets/RawData.h"

#include "BinaryData.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
// Size of one knob frame in pixels and the number of frames stacked in the strip, which makes the
// strip 278 * 16 = 4448 pixels high.
constexpr int frameWidth = 199;
constexpr int frameHeight = 278;
constexpr int frameCount = 16;
} // namespace

TEST (ResourceContents, BackgroundIsA3000By1997Jpeg)
{
    juce::JPEGImageFormat jpeg;
    juce::MemoryInputStream stream (BinaryData::vorka_6_background_jpg, (size_t) BinaryData::vorka_6_background_jpgSize, false);
    EXPECT_TRUE (jpeg.canUnderstand (stream));
    // canUnderstand has already read from the stream, so the image is decoded from the embedded
    // block itself.
    const auto image = juce::ImageFileFormat::loadFrom (BinaryData::vorka_6_background_jpg,
                                                        (size_t) BinaryData::vorka_6_background_jpgSize);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 3000);
    EXPECT_EQ (image.getHeight(), 1997);

    // The top strip under the top bar is light, so dark texts read on it.
    for (int x = 100; x < 3000; x += 400)
        EXPECT_GT (image.getPixelAt (x, 40).getBrightness(), 0.8f) << "x " << x;
}

TEST (ResourceContents, KnobFramesAreTransparentOutsideTheKnobAndShareOneCentre)
{
    const auto strip = getImageAsset ("vorka_6_knob");
    ASSERT_EQ (strip.getWidth(), frameWidth);
    ASSERT_EQ (strip.getHeight(), frameHeight * frameCount);
    // Without an alpha channel each pixel would read as opaque, and the corner checks would fail
    // for a reason that is hard to see.
    ASSERT_TRUE (strip.hasAlphaChannel());

    for (int position = 0; position < frameCount; ++position)
    {
        SCOPED_TRACE (position);
        // The frames run from the bottom up: position 0 starts at 278 * 15 = 4170 and position 15
        // at 0.
        const int top = frameHeight * (frameCount - 1 - position);
        // Points relative to the frame: its four corners and the middle of its top edge.
        for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (frameWidth - 1, 0),
                             juce::Point<int> (0, frameHeight - 1), juce::Point<int> (frameWidth - 1, frameHeight - 1),
                             juce::Point<int> (frameWidth / 2, 0) })
            EXPECT_EQ (strip.getPixelAt (corner.x, top + corner.y).getAlpha(), 0);

        // Opaque knob at the centre; the pointer's light index line on the skirt is where
        // position * 22.5 degrees clockwise from straight down puts it.
        EXPECT_EQ (strip.getPixelAt (99, top + 139).getAlpha(), 255);
        const double angle = juce::degreesToRadians (position * 22.5);
        // The centre is (99.5, 139) and the line is sampled 78 pixels out. With y growing
        // downwards, +cos points down and -sin turns clockwise to the left; the last 0.5 turns a
        // coordinate into a pixel index. Position 4 is 90 degrees, so x = 99.5 - 78 - 0.5 = 21, at
        // the left.
        const int px = juce::roundToInt (99.5 - std::sin (angle) * 78.0 - 0.5);
        const int py = juce::roundToInt (139.0 + std::cos (angle) * 78.0 - 0.5);
        EXPECT_GT (strip.getPixelAt (px, top + py).getBrightness(), 0.7f);
        // The point across the centre, with both signs swapped, must be dark. For position 4 it is
        // x = 99.5 + 78 - 0.5 = 177. This catches a pointer drawn half a turn off or a line
        // crossing the whole knob.
        const int ox = juce::roundToInt (99.5 + std::sin (angle) * 78.0 - 0.5);
        const int oy = juce::roundToInt (139.0 - std::cos (angle) * 78.0 - 0.5);
        EXPECT_LT (strip.getPixelAt (ox, top + oy).getBrightness(), 0.4f);
    }
}

TEST (ResourceContents, ClickIsStereo24BitWav)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
        new juce::MemoryInputStream (BinaryData::metronome_click_wav, (size_t) BinaryData::metronome_click_wavSize, false),
        true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    // The click lasts longer than 1000 / 44100, about 23 ms, and less than one second.
    EXPECT_GT (reader->lengthInSamples, 1000);
    EXPECT_LT (reader->lengthInSamples, 44100);
}

TEST (ResourceContents, FolderSvgParses)
{
    // parseXML gives null for malformed text, so this catches a broken file before the SVG
    // conversion.
    auto xml = juce::parseXML (juce::String::fromUTF8 (BinaryData::folder_svg, BinaryData::folder_svgSize));
    ASSERT_NE (xml, nullptr);
    auto drawable = juce::Drawable::createFromSVG (*xml);
    ASSERT_NE (drawable, nullptr);
    // The nominal size comes from the XML attributes, not from the bounds of the drawn shapes.
    EXPECT_EQ (xml->getIntAttribute ("width"), 24);
    EXPECT_EQ (xml->getIntAttribute ("height"), 24);
}

TEST (ResourceContents, FontsLoadWithTheirFamilies)
{
    struct Case
    {
        const char* data;
        int size;
        const char* family;
    };
    // The file name is no guide to the family: the Zelmar_Font files must report Manrope.
    const Case cases[] = {
        { BinaryData::LatoBold_ttf, BinaryData::LatoBold_ttfSize, "Lato" },
        { BinaryData::LatoLight_ttf, BinaryData::LatoLight_ttfSize, "Lato" },
        { BinaryData::LatoRegular_ttf, BinaryData::LatoRegular_ttfSize, "Lato" },
        { BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize, "Montserrat" },
        { BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, "Montserrat" },
        { BinaryData::MontserratRegular_ttf, BinaryData::MontserratRegular_ttfSize, "Montserrat" },
        { BinaryData::MontserratSemiBold_ttf, BinaryData::MontserratSemiBold_ttfSize, "Montserrat" },
        { BinaryData::Zelmar_Font_Bold_ttf, BinaryData::Zelmar_Font_Bold_ttfSize, "Manrope" },
        { BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize, "Manrope" },
        { BinaryData::Zelmar_Font_Medium_ttf, BinaryData::Zelmar_Font_Medium_ttfSize, "Manrope" },
        { BinaryData::RobotoBold_ttf, BinaryData::RobotoBold_ttfSize, "Roboto" },
        { BinaryData::RobotoLight_ttf, BinaryData::RobotoLight_ttfSize, "Roboto" },
        { BinaryData::RobotoMedium_ttf, BinaryData::RobotoMedium_ttfSize, "Roboto" },
        { BinaryData::RobotoRegular_ttf, BinaryData::RobotoRegular_ttfSize, "Roboto" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        // TrueType outlines: the sfnt version 0x00010000, not an OpenType CFF font.
        const auto* bytes = reinterpret_cast<const unsigned char*> (c.data);
        // Font tables are big-endian, so the file must begin with the bytes 00 01 00 00 on any
        // host.
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes), 0x00010000u);
        auto typeface = juce::Typeface::createSystemTypefaceFor (c.data, (size_t) c.size);
        ASSERT_NE (typeface, nullptr);
        // A prefix is enough, since a face may add its weight to the name, as in "Lato Light".
        EXPECT_TRUE (typeface->getName().startsWith (c.family)) << typeface->getName();
        // Measuring text catches a face that loads but gives its characters no width.
        EXPECT_GT (juce::Font (typeface).getStringWidthFloat ("Vorka6"), 0.0f);
    }
}

TEST (ResourceContents, DriveModelHasTheLstm24Dense1Shape)
{
    // The explicit end pointer keeps the trailing zero out of the parse. Malformed JSON throws, as
    // does at() for a missing key, and either one fails the test.
    const auto model = nlohmann::json::parse (BinaryData::KESTRAM_DRIVE_json,
                                              BinaryData::KESTRAM_DRIVE_json + BinaryData::KESTRAM_DRIVE_jsonSize);
    // Two input features per step; the null dimensions are left open. The 2 returns below as the
    // row count of the first weight matrix.
    EXPECT_EQ (model.at ("in_shape"), nlohmann::json::parse ("[null, null, 2]"));
    const auto& layers = model.at ("layers");
    ASSERT_GE (layers.size(), 2u);

    const auto& lstm = layers[0];
    EXPECT_EQ (lstm.at ("type"), "lstm");
    EXPECT_EQ (lstm.at ("shape").back(), 24);
    // The three entries are the input weights (2 x 96), the recurrent weights (24 x 96) and the
    // bias (96). Each of the 24 units has weights for three gates and the cell candidate, hence 4
    // * 24 = 96. Just the first row of each matrix is measured.
    const auto& w = lstm.at ("weights");
    ASSERT_EQ (w.size(), 3u);
    ASSERT_EQ (w[0].size(), 2u);
    EXPECT_EQ (w[0][0].size(), 96u);
    ASSERT_EQ (w[1].size(), 24u);
    EXPECT_EQ (w[1][0].size(), 96u);
    EXPECT_EQ (w[2].size(), 96u);

    const auto& dense = layers[1];
    EXPECT_EQ (dense.at ("type"), "dense");
    EXPECT_EQ (dense.at ("activation"), "");
    EXPECT_EQ (dense.at ("shape").back(), 1);
    // Weights, then bias: 24 rows, one for each LSTM output, and one bias for the single output.
    ASSERT_EQ (dense.at ("weights").size(), 2u);
    EXPECT_EQ (dense.at ("weights")[0].size(), 24u);
    EXPECT_EQ (dense.at ("weights")[1].size(), 1u);
}
