/*
 * Checks that each font is built from the right embedded data with the right kerning and
 * underline, and that unusable data leads to a fallback and not a crash. A table ties every
 * ZelmarFonts member to its bytes and attributes, and two tests walk through it. Others compare
 * typeface pointers to show what is shared, within one set and between holders of the
 * SharedResourcePointer. For the failure cases, small font files are put together in memory by
 * sfnt, each broken in a known way, and passed to isUsableFontData and makeTypeface.
 */
#include "widgets/ZelmarFonts.h"

#include <BinaryData.h>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
struct FontCase
{
    const char* name;
    // Selects the font inside a ZelmarFonts object, so that each test can build its own set and
    // still use this table.
    juce::Font ZelmarFonts::* member;
    const char* data;
    int size;
    // Extra space between characters as a proportion of the font height: 0.05 at height 20 adds 1
    // unit after each character.
    float kerning;
    bool underlined;
};

// Several rows name the same data on purpose. The kerning variants, latoLightUnderlined and the
// Alt fonts differ from their plain rows in attributes or in name only, not in the embedded file.
const FontCase fontCases[] = {
    { "zelmarBold", &ZelmarFonts::zelmarBold, BinaryData::Zelmar_Font_Bold_ttf, BinaryData::Zelmar_Font_Bold_ttfSize, 0.0f, false },
    { "zelmarMedium", &ZelmarFonts::zelmarMedium, BinaryData::Zelmar_Font_Medium_ttf, BinaryData::Zelmar_Font_Medium_ttfSize, 0.0f, false },
    { "zelmarLight", &ZelmarFonts::zelmarLight, BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize, 0.0f, false },
    { "zelmarBoldKerning005", &ZelmarFonts::zelmarBoldKerning005, BinaryData::Zelmar_Font_Bold_ttf, BinaryData::Zelmar_Font_Bold_ttfSize, 0.05f, false },
    { "zelmarBoldKerning010", &ZelmarFonts::zelmarBoldKerning010, BinaryData::Zelmar_Font_Bold_ttf, BinaryData::Zelmar_Font_Bold_ttfSize, 0.1f, false },
    { "zelmarBoldKerning020", &ZelmarFonts::zelmarBoldKerning020, BinaryData::Zelmar_Font_Bold_ttf, BinaryData::Zelmar_Font_Bold_ttfSize, 0.2f, false },
    { "zelmarMediumKerning005", &ZelmarFonts::zelmarMediumKerning005, BinaryData::Zelmar_Font_Medium_ttf, BinaryData::Zelmar_Font_Medium_ttfSize, 0.05f, false },
    { "zelmarMediumKerning010", &ZelmarFonts::zelmarMediumKerning010, BinaryData::Zelmar_Font_Medium_ttf, BinaryData::Zelmar_Font_Medium_ttfSize, 0.1f, false },
    { "zelmarMediumKerning020", &ZelmarFonts::zelmarMediumKerning020, BinaryData::Zelmar_Font_Medium_ttf, BinaryData::Zelmar_Font_Medium_ttfSize, 0.2f, false },
    { "zelmarLightKerning001", &ZelmarFonts::zelmarLightKerning001, BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize, 0.01f, false },
    { "zelmarLightKerning005", &ZelmarFonts::zelmarLightKerning005, BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize, 0.05f, false },
    { "zelmarLightKerning010", &ZelmarFonts::zelmarLightKerning010, BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize, 0.1f, false },
    { "zelmarLightKerning020", &ZelmarFonts::zelmarLightKerning020, BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize, 0.2f, false },
    { "latoBold", &ZelmarFonts::latoBold, BinaryData::LatoBold_ttf, BinaryData::LatoBold_ttfSize, 0.0f, false },
    { "latoRegular", &ZelmarFonts::latoRegular, BinaryData::LatoRegular_ttf, BinaryData::LatoRegular_ttfSize, 0.0f, false },
    { "latoLight", &ZelmarFonts::latoLight, BinaryData::LatoLight_ttf, BinaryData::LatoLight_ttfSize, 0.0f, false },
    { "latoLightUnderlined", &ZelmarFonts::latoLightUnderlined, BinaryData::LatoLight_ttf, BinaryData::LatoLight_ttfSize, 0.0f, true },
    { "montserratSemiBold", &ZelmarFonts::montserratSemiBold, BinaryData::MontserratSemiBold_ttf, BinaryData::MontserratSemiBold_ttfSize, 0.0f, false },
    { "montserratMedium", &ZelmarFonts::montserratMedium, BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, 0.0f, false },
    { "montserratRegular", &ZelmarFonts::montserratRegular, BinaryData::MontserratRegular_ttf, BinaryData::MontserratRegular_ttfSize, 0.0f, false },
    { "montserratLight", &ZelmarFonts::montserratLight, BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize, 0.0f, false },
    { "robotoBold", &ZelmarFonts::robotoBold, BinaryData::RobotoBold_ttf, BinaryData::RobotoBold_ttfSize, 0.0f, false },
    { "robotoMedium", &ZelmarFonts::robotoMedium, BinaryData::RobotoMedium_ttf, BinaryData::RobotoMedium_ttfSize, 0.0f, false },
    { "robotoRegular", &ZelmarFonts::robotoRegular, BinaryData::RobotoRegular_ttf, BinaryData::RobotoRegular_ttfSize, 0.0f, false },
    { "robotoLight", &ZelmarFonts::robotoLight, BinaryData::RobotoLight_ttf, BinaryData::RobotoLight_ttfSize, 0.0f, false },
    { "montserratRegularAlt", &ZelmarFonts::montserratRegularAlt, BinaryData::MontserratRegular_ttf, BinaryData::MontserratRegular_ttfSize, 0.0f, false },
    { "montserratMediumAlt", &ZelmarFonts::montserratMediumAlt, BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, 0.0f, false },
    { "montserratSemiBoldAlt", &ZelmarFonts::montserratSemiBoldAlt, BinaryData::MontserratSemiBold_ttf, BinaryData::MontserratSemiBold_ttfSize, 0.0f, false },
};

// Fails the build if the number of rows changes without this count. A font that has no row is not
// noticed.
static_assert (sizeof (fontCases) / sizeof (fontCases[0]) == 28, "all 28 fonts");
} // namespace

TEST (ZelmarFonts, KerningUnderlineAndDefaultHeightOfEveryFont)
{
    ZelmarFonts fonts;
    // The fonts are kept at JUCE's default height, and users pick a size with withHeight. Taking
    // the number from a default font avoids writing it down here.
    const juce::Font defaultFont;

    for (const auto& c : fontCases)
    {
        const auto& font = fonts.*c.member;
        EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.kerning) << c.name;
        EXPECT_EQ (font.isUnderlined(), c.underlined) << c.name;
        EXPECT_FLOAT_EQ (font.getHeight(), defaultFont.getHeight()) << c.name;
        EXPECT_FALSE (font.isItalic()) << c.name; // weight and style come from the typeface data
    }
}

TEST (ZelmarFonts, EveryFontUsesTheTypefaceOfItsEmbeddedData)
{
    ZelmarFonts fonts;

    for (const auto& c : fontCases)
    {
        // Makes a separate typeface from the same bytes. It is another object than the one inside
        // the font, so the names and styles are compared below and not the pointers.
        const auto expected = ZelmarFonts::makeTypeface (c.data, c.size);
        // Has to end the test on failure, since expected is dereferenced a few lines further down.
        ASSERT_NE (expected, nullptr) << c.name << ": embedded font data is not usable";

        const auto& font = fonts.*c.member;
        ASSERT_NE (font.getTypefacePtr(), nullptr) << c.name;
        EXPECT_EQ (font.getTypefacePtr()->getName(), expected->getName()) << c.name;
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), expected->getStyle()) << c.name;
    }
}

TEST (ZelmarFonts, FontsOfOneFileShareOneTypefaceAndTheAltCopiesRenderAlike)
{
    ZelmarFonts fonts;
    // Equal pointers mean that the font file was loaded once. Kerning and underline belong to
    // juce::Font and not to the typeface, so variants can share it.
    EXPECT_EQ (fonts.zelmarLight.getTypefacePtr(), fonts.zelmarLightKerning001.getTypefacePtr());
    EXPECT_EQ (fonts.latoLight.getTypefacePtr(), fonts.latoLightUnderlined.getTypefacePtr());
    // The counterpart to the checks above: different files must not end up with the same typeface.
    EXPECT_NE (fonts.latoLight.getTypefacePtr(), fonts.latoBold.getTypefacePtr());

    const std::pair<const juce::Font*, const juce::Font*> copies[] = {
        { &fonts.montserratRegularAlt, &fonts.montserratRegular },
        { &fonts.montserratMediumAlt, &fonts.montserratMedium },
        { &fonts.montserratSemiBoldAlt, &fonts.montserratSemiBold },
    };

    for (const auto& [alt, original] : copies)
    {
        EXPECT_EQ (alt->getTypefacePtr(), original->getTypefacePtr());
        // juce::Font equality also covers height, kerning and style, so this goes further than the
        // pointer check. Measuring a string then confirms that both give the same layout.
        EXPECT_TRUE (*alt == *original);
        EXPECT_FLOAT_EQ (alt->withHeight (17.0f).getStringWidthFloat ("S T E R E O"),
                         original->withHeight (17.0f).getStringWidthFloat ("S T E R E O"));
    }

    // Extra kerning widens the text; the underlined font keeps the plain one's width.
    EXPECT_GT (fonts.zelmarLightKerning020.withHeight (20.0f).getStringWidthFloat ("ABOUT"),
               fonts.zelmarLight.withHeight (20.0f).getStringWidthFloat ("ABOUT"));
    EXPECT_FLOAT_EQ (fonts.latoLightUnderlined.withHeight (20.0f).getStringWidthFloat ("link"),
                     fonts.latoLight.withHeight (20.0f).getStringWidthFloat ("link"));
}

TEST (ZelmarFonts, OneSharedSetRebuiltAfterTheLastHolder)
{
    // Remembers the address only for a comparison while the set is still alive; it is never
    // dereferenced.
    const ZelmarFonts* firstSet = nullptr;
    {
        juce::SharedResourcePointer<ZelmarFonts> a;
        {
            juce::SharedResourcePointer<ZelmarFonts> b;
            EXPECT_EQ (&*a, &*b);
            // The inner holder ends with this block while the outer one remains, so the set must
            // survive and the next holder must get the same address.
            firstSet = &*a;
        }
        juce::SharedResourcePointer<ZelmarFonts> c;
        EXPECT_EQ (&*c, firstSet);
        EXPECT_NE (c->latoBold.getTypefacePtr(), nullptr);
    }
    // The new address is not compared with firstSet, because the allocator may reuse the old
    // memory. The reference count of 1 shows instead that nobody else was holding the set, so it
    // had to be built again.
    juce::SharedResourcePointer<ZelmarFonts> fresh;
    EXPECT_EQ (fresh.getReferenceCount(), 1);
    EXPECT_NE (fresh->latoBold.getTypefacePtr(), nullptr);
}

//==============================================================================
namespace
{
// One directory entry: a tag of exactly four characters, and where the table lies, counted from
// the start of the file. The values are written as given, even when they point outside the block.
struct Table
{
    const char* tag;
    juce::uint32 offset, length;
};

// A table directory over zeroed tables; a "head" table gets its magic number
// unless it is too short to hold one.
juce::MemoryBlock sfnt (juce::uint32 version, std::initializer_list<Table> tables, size_t totalSize, bool headMagic = true)
{
    // Zero-filled, so checksums and table contents that are never written have a defined value.
    juce::MemoryBlock block (totalSize, true);
    auto* p = static_cast<juce::uint8*> (block.getData());
    // Font files store numbers with the highest byte first, so 0x00010000 becomes 00 01 00 00. A
    // write that would not fit is skipped, which lets a test describe a block smaller than its
    // directory.
    const auto put32 = [p, totalSize] (size_t at, juce::uint32 v)
    {
        if (at + 4 > totalSize)
            return;
        p[at] = (juce::uint8) (v >> 24); p[at + 1] = (juce::uint8) (v >> 16); p[at + 2] = (juce::uint8) (v >> 8); p[at + 3] = (juce::uint8) v;
    };
    put32 (0, version);
    // The table count is a 16-bit number at byte 4. Only its low byte is filled in, which is
    // enough for up to 255 tables. These two writes are not bounds-checked, so totalSize must be
    // at least 6.
    p[4] = 0;
    p[5] = (juce::uint8) tables.size();
    // The header takes 12 bytes and each directory entry 16: the tag, a checksum left at zero, the
    // offset at +8 and the length at +12.
    size_t at = 12;
    for (const auto& t : tables)
    {
        if (at + 16 <= totalSize)
            std::memcpy (p + at, t.tag, 4);
        put32 (at + 8, t.offset);
        put32 (at + 12, t.length);
        // The magic number sits 12 bytes into the table, so for a head at 104 it fills bytes 116
        // to 119. The sum is made in 64 bits so that an offset near the 32-bit limit cannot wrap
        // and look valid. Room is checked against the whole block and not against the table's
        // stated length.
        if (headMagic && std::strcmp (t.tag, "head") == 0 && (juce::uint64) t.offset + 16 <= totalSize)
            put32 (t.offset + 12, 0x5F0F3CF5u);
        at += 16;
    }
    return block;
}

} // namespace

TEST (ZelmarFonts, UnusableFontDataGivesTheDefaultFontInsteadOfACrash)
{
    // Directory of five tables (12 + 5 * 16 = 92 bytes), then the tables.
    const auto good = sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208);
    // Only the checker sees this one: its tables are zeros, which FreeType would refuse.
    EXPECT_TRUE (ZelmarFonts::isUsableFontData (good.getData(), good.getSize()));

    // The valid block above fits exactly: its last table starts at 204 and has 4 bytes, which ends
    // at 208. Head ends at 158 and the next table starts at 160, so that each offset is a multiple
    // of four.
    struct BadCase
    {
        const char* name;
        juce::MemoryBlock data;
    };

    const char garbage[] = "this is not a font at all, just some text bytes";
    // From "table past the end" on, each row changes one thing in the valid block, so a refusal
    // points to one rule. A stated length of 400 gives 204 + 400 = 604, beyond 208. In the
    // overflow row 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which would seem to fit. Cut at 60 bytes
    // the 92-byte directory is incomplete; cut at 150 it is whole, but head runs to 158. The rows
    // for missing tables rename a tag and keep the layout.
    BadCase bad[] = {
        { "empty", {} },
        { "text", juce::MemoryBlock (garbage, sizeof (garbage)) },
        { "header only", juce::MemoryBlock (good.getData(), 12) },
        { "directory cut short", juce::MemoryBlock (good.getData(), 60) },
        { "tables cut short", juce::MemoryBlock (good.getData(), 150) },
        { "no tables", sfnt (0x00010000, {}, 40) },
        { "table past the end", sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 400 } }, 208) },
        { "offset overflow", sfnt (0x00010000, { { "cmap", 0xFFFFFFF0u, 0x20 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208) },
        { "head without magic", sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208, false) },
        { "head too short", sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 20 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208) },
        { "no cmap", sfnt (0x00010000, { { "name", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208) },
        { "no maxp", sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "name", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208) },
        { "no hhea", sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "name", 168, 36 }, { "glyf", 204, 4 } }, 208) },
        { "no outlines", sfnt (0x00010000, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "name", 204, 4 } }, 208) },
        { "collection", sfnt (0x74746366 /* ttcf */, { { "cmap", 100, 4 }, { "head", 104, 54 }, { "maxp", 160, 6 }, { "hhea", 168, 36 }, { "glyf", 204, 4 } }, 208) },
    };

    for (const auto& c : bad)
    {
        // The checker and the loader are both asked, because makeTypeface has to refuse the data
        // itself and not count on callers to check first.
        EXPECT_FALSE (ZelmarFonts::isUsableFontData (c.data.getData(), c.data.getSize())) << c.name;
        EXPECT_EQ (ZelmarFonts::makeTypeface (c.data.getData(), (int) c.data.getSize()), nullptr) << c.name;
    }

    // A null pointer must be refused even when the size claims that there are 100 bytes.
    EXPECT_FALSE (ZelmarFonts::isUsableFontData (nullptr, 100));
    EXPECT_EQ (ZelmarFonts::makeTypeface (nullptr, 0), nullptr);
    // The data is the valid block, so only the size can be the reason for the refusal. Converted
    // to size_t, -5 would become a huge length.
    EXPECT_EQ (ZelmarFonts::makeTypeface (good.getData(), -5), nullptr);

    // This is how a failed makeTypeface ends: its null result goes into makeFont, which answers
    // with the default typeface.
    const auto fallback = ZelmarFonts::makeFont (nullptr);
    EXPECT_EQ (fallback.getTypefaceName(), juce::Font().getTypefaceName());
    // The fallback must also be able to lay out text, not just carry the right name.
    EXPECT_GT (fallback.withHeight (12.0f).getStringWidthFloat ("abc"), 0.0f);
}
