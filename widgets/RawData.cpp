/*
 * Finds embedded resources by name and decodes images from them. getImageAsset asks the image
 * cache first and builds a RawData only on a miss.
 */
#include "widgets/RawData.h"

#include "BinaryData.h"

#include <cstring>
#include <iostream>

RawData::RawData (const char* name)
{
    if (name != nullptr)
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            if (std::strcmp (name, BinaryData::namedResourceList[i]) != 0)
                continue;

            data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            if (data != nullptr)
                return;
            break;
        }
    }

    // A null name, an unknown name and a failed lookup all end here with the same empty record.
    data = nullptr;
    size = 0;
    std::cout << "File not found: " << (name != nullptr ? name : "") << std::endl;
}

juce::Image getImageAsset (const std::string& name)
{
    static constexpr const char* cacheKeySuffix = "#zelmar-embedded-image";

    // JUCE's image cache is shared by its users in the process; the suffix keeps these keys apart
    // from plain names.
    const auto key = juce::String (name) + cacheKeySuffix;
    const auto hash = key.hashCode64();

    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isValid())
        return image;

    // "half_octagon" is looked up as "half_octagon_png". The temporary string may die after this
    // line, since RawData keeps no pointer to it.
    const RawData raw ((name + "_png").c_str());
    if (raw.data == nullptr)
        return {};

    image = juce::ImageFileFormat::loadFrom (raw.data, (size_t) raw.size);
    juce::ImageCache::addImageToCache (image, hash);
    return image;
}
