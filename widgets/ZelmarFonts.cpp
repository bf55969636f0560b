/*
 * Turns the embedded font files into the ready-made fonts that widgets read. Each file passes a
 * structural check before JUCE sees it, becomes one typeface, and that typeface then backs one or
 * more font members. A file that fails at either stage yields a null typeface, which makeFont
 * replaces with the default font, so construction carries on. Kerning, underline and the copied
 * variants are applied last, on top of the finished fonts.
 */
#include "widgets/ZelmarFonts.h"

#include <BinaryData.h>

namespace
{
// Font files store numbers with the high byte first. Reading byte by byte works on any host byte
// order and alignment. The cast comes before the shift because a byte would otherwise promote to
// signed int and could overflow at 24 bits. The caller must ensure four readable bytes.
juce::uint32 readBigEndian32 (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

juce::uint32 readBigEndian16 (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 8) | (juce::uint32) p[1];
}

// Packs four characters in the order readBigEndian32 reads them, so "head" becomes 0x68656164 and
// compares directly with a tag from the file. The array size of 5 counts the terminator, which is
// why "CFF " needs its trailing space.
constexpr juce::uint32 tag (const char (&t)[5])
{
    return ((juce::uint32) (juce::uint8) t[0] << 24) | ((juce::uint32) (juce::uint8) t[1] << 16)
         | ((juce::uint32) (juce::uint8) t[2] << 8) | (juce::uint32) (juce::uint8) t[3];
}
} // namespace

bool ZelmarFonts::isUsableFontData (const void* data, size_t size)
{
    constexpr size_t headerSize = 12, recordSize = 16;

    // Must precede the reads below, which touch the first six bytes.
    if (data == nullptr || size < headerSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto version = readBigEndian32 (bytes);

    // A font collection starts with a different tag and is refused here.
    if (version != 0x00010000u && version != tag ("true") && version != tag ("OTTO"))
        return false;

    const auto numTables = (size_t) readBigEndian16 (bytes + 4);

    // The whole directory must fit before the loop walks it: 10 tables need 12 + 10 * 16 = 172
    // bytes. The count has 16 bits, so the product cannot overflow.
    if (numTables == 0 || headerSize + numTables * recordSize > size)
        return false;

    bool hasCmap = false, hasHead = false, hasMaxp = false, hasHhea = false, hasOutlines = false;

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + headerSize + i * recordSize;
        const auto tableTag = readBigEndian32 (record);
        // Widened to 64 bits so that the sum below cannot wrap. In 32 bits, offset 0xFFFFFFFF with
        // length 0x20 would give 0x1F and pass the range test.
        const auto offset = (juce::uint64) readBigEndian32 (record + 8);
        const auto length = (juce::uint64) readBigEndian32 (record + 12);

        // One table reaching past the end rejects the whole font, even if it is a table not looked
        // for below.
        if (offset + length > (juce::uint64) size)
            return false;

        if (tableTag == tag ("head"))
        {
            // The font header is 54 bytes and carries a fixed magic number.
            if (length < 54 || readBigEndian32 (bytes + offset + 12) != 0x5F0F3CF5u)
                return false;

            hasHead = true;
        }

        // A table that is too short is not counted rather than refused at once; the font then
        // fails at the final return unless another record supplies that table.
        hasCmap = hasCmap || (tableTag == tag ("cmap") && length >= 4);
        hasMaxp = hasMaxp || (tableTag == tag ("maxp") && length >= 6);
        hasHhea = hasHhea || (tableTag == tag ("hhea") && length >= 36);
        hasOutlines = hasOutlines || tableTag == tag ("glyf") || tableTag == tag ("CFF ") || tableTag == tag ("CFF2");
    }

    return hasCmap && hasHead && hasMaxp && hasHhea && hasOutlines;
}

juce::Typeface::Ptr ZelmarFonts::makeTypeface (const void* data, int size)
{
    // The sign is tested before the cast, since a negative size would turn into a huge size_t and
    // defeat the bounds checks.
    if (size <= 0 || ! isUsableFontData (data, (size_t) size))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    // Passing the structural check does not guarantee that the platform can load the font, so a
    // missing or nameless result also counts as failure.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}

juce::Font ZelmarFonts::makeFont (const juce::Typeface::Ptr& typeface)
{
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}

ZelmarFonts::ZelmarFonts()
{
    // One typeface per embedded file; fonts made from the same data share it.
    const auto displayBold = makeTypeface (BinaryData::Zelmar_Font_Bold_ttf, BinaryData::Zelmar_Font_Bold_ttfSize);
    const auto displayMedium = makeTypeface (BinaryData::Zelmar_Font_Medium_ttf, BinaryData::Zelmar_Font_Medium_ttfSize);
    const auto displayLight = makeTypeface (BinaryData::Zelmar_Font_Light_ttf, BinaryData::Zelmar_Font_Light_ttfSize);
    const auto latoBoldFace = makeTypeface (BinaryData::LatoBold_ttf, BinaryData::LatoBold_ttfSize);
    const auto latoRegularFace = makeTypeface (BinaryData::LatoRegular_ttf, BinaryData::LatoRegular_ttfSize);
    const auto latoLightFace = makeTypeface (BinaryData::LatoLight_ttf, BinaryData::LatoLight_ttfSize);
    const auto montserratSemiBoldFace = makeTypeface (BinaryData::MontserratSemiBold_ttf, BinaryData::MontserratSemiBold_ttfSize);
    const auto montserratMediumFace = makeTypeface (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    const auto montserratRegularFace = makeTypeface (BinaryData::MontserratRegular_ttf, BinaryData::MontserratRegular_ttfSize);
    const auto montserratLightFace = makeTypeface (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    const auto robotoBoldFace = makeTypeface (BinaryData::RobotoBold_ttf, BinaryData::RobotoBold_ttfSize);
    const auto robotoMediumFace = makeTypeface (BinaryData::RobotoMedium_ttf, BinaryData::RobotoMedium_ttfSize);
    const auto robotoRegularFace = makeTypeface (BinaryData::RobotoRegular_ttf, BinaryData::RobotoRegular_ttfSize);
    const auto robotoLightFace = makeTypeface (BinaryData::RobotoLight_ttf, BinaryData::RobotoLight_ttfSize);

    // Each member is a separate font object, so the settings below change one variant without
    // touching others on the same typeface.
    zelmarBold = makeFont (displayBold);
    zelmarMedium = makeFont (displayMedium);
    zelmarLight = makeFont (displayLight);
    zelmarBoldKerning005 = makeFont (displayBold);
    zelmarBoldKerning010 = makeFont (displayBold);
    zelmarBoldKerning020 = makeFont (displayBold);
    zelmarMediumKerning005 = makeFont (displayMedium);
    zelmarMediumKerning010 = makeFont (displayMedium);
    zelmarMediumKerning020 = makeFont (displayMedium);
    zelmarLightKerning001 = makeFont (displayLight);
    zelmarLightKerning005 = makeFont (displayLight);
    zelmarLightKerning010 = makeFont (displayLight);
    zelmarLightKerning020 = makeFont (displayLight);
    latoBold = makeFont (latoBoldFace);
    latoRegular = makeFont (latoRegularFace);
    latoLight = makeFont (latoLightFace);
    latoLightUnderlined = makeFont (latoLightFace);
    montserratSemiBold = makeFont (montserratSemiBoldFace);
    montserratMedium = makeFont (montserratMediumFace);
    montserratRegular = makeFont (montserratRegularFace);
    montserratLight = makeFont (montserratLightFace);
    robotoBold = makeFont (robotoBoldFace);
    robotoMedium = makeFont (robotoMediumFace);
    robotoRegular = makeFont (robotoRegularFace);
    robotoLight = makeFont (robotoLightFace);

    // The factor is a proportion of the font height, so spacing scales when a reader calls
    // withHeight(): 0.05 at height 20 adds 1 unit per character.
    zelmarBoldKerning005.setExtraKerningFactor (0.05f);
    zelmarBoldKerning010.setExtraKerningFactor (0.1f);
    zelmarBoldKerning020.setExtraKerningFactor (0.2f);
    zelmarLightKerning001.setExtraKerningFactor (0.01f);
    zelmarLightKerning005.setExtraKerningFactor (0.05f);
    zelmarLightKerning010.setExtraKerningFactor (0.1f);
    zelmarLightKerning020.setExtraKerningFactor (0.2f);
    zelmarMediumKerning005.setExtraKerningFactor (0.05f);
    zelmarMediumKerning010.setExtraKerningFactor (0.1f);
    zelmarMediumKerning020.setExtraKerningFactor (0.2f);

    // These copies must follow the assignments above, or they would hold the default font.
    montserratRegularAlt = montserratRegular;
    montserratMediumAlt = montserratMedium;
    montserratSemiBoldAlt = montserratSemiBold;

    latoLightUnderlined.setUnderline (true);
}

ZelmarFonts::~ZelmarFonts() = default;
