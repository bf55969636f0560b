#include "standalone/ZelmarPropertiesFileScreen.h"

#include "processor/state/RegularFile.h"
#include "processor/state/ZelmarXmlReader.h"

#include <vector>

namespace
{
// PropertiesFile's XML form.
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

ZelmarXmlReader makeReader()
{
    ZelmarXmlReader::Limits limits;
    limits.maxBytes = ZelmarPropertiesFileScreen::maxFileSize;
    return ZelmarXmlReader (limits);
}

// The value as it is to be stored, or null when it is left out. JUCE's parser gives up at
// once on a text whose first character after whitespace is not '<'; any other text must
// be XML that the reader accepts.
std::unique_ptr<juce::XmlElement> screenValue (const juce::XmlElement& value)
{
    const auto name = value.getStringAttribute (nameAttribute);
    if (name.isEmpty())
        return {};

    auto screened = std::make_unique<juce::XmlElement> (valueTag);
    screened->setAttribute (nameAttribute, name);

    if (auto* child = value.getFirstChildElement())
    {
        if (child->isTextElement())
            return {};

        screened->addChildElement (new juce::XmlElement (*child));
        return screened;
    }

    const auto text = value.getStringAttribute (valueAttribute);
    if (! text.trimStart().startsWithChar ('<'))
    {
        screened->setAttribute (valueAttribute, text);
        return screened;
    }

    auto xml = makeReader().read (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (xml == nullptr)
        return {};

    screened->addChildElement (xml.release());
    return screened;
}
} // namespace

// JUCE's parser must never see the file: moved aside, or when that fails too, deleted.
ZelmarPropertiesFileScreen::Outcome ZelmarPropertiesFileScreen::setAside (const juce::File& file)
{
    if (! file.moveFileTo (getSetAsideFile (file)))
        file.deleteFile();
    return Outcome::setAside;
}

juce::File ZelmarPropertiesFileScreen::getSetAsideFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".refused");
}

ZelmarPropertiesFileScreen::Outcome ZelmarPropertiesFileScreen::screen (const juce::File& file)
{
    if (! file.exists())
        return Outcome::noFile;

    // The bytes read once, through the regular-file check: parsed, and compared below.
    juce::MemoryBlock before;
    std::unique_ptr<juce::XmlElement> xml;
    if (RegularFile::read (file, (juce::int64) maxFileSize, before))
        xml = makeReader().read (before);

    if (xml == nullptr || ! xml->hasTagName (fileTag))
        return setAside (file);

    std::vector<std::unique_ptr<juce::XmlElement>> kept;
    for (auto* value : xml->getChildWithTagNameIterator (valueTag))
        if (auto screenedValue = screenValue (*value))
            kept.push_back (std::move (screenedValue));

    // Prepending from the back keeps the order without walking the list for each value.
    juce::XmlElement screened (fileTag);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        screened.prependChildElement (it->release());

    const auto after = screened.toString();
    if (before == juce::MemoryBlock (after.toRawUTF8(), after.getNumBytesAsUTF8()))
        return Outcome::unchanged;

    // A failed rewrite leaves the old file, which still holds values JUCE's parser must not see.
    if (! screened.writeTo (file, {}))
        return setAside (file);
    return Outcome::rewritten;
}
