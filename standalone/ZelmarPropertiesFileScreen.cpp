#include "standalone/ZelmarPropertiesFileScreen.h"

#include "processor/state/RegularFile.h"
#include "processor/state/TemporaryFileName.h"
#include "processor/state/ZelmarXmlReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
using Outcome = ZelmarPropertiesFileScreen::Outcome;
using Result = ZelmarPropertiesFileScreen::Result;

// PropertiesFile's XML form.
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

// PROPERTIES and VALUE, around each value's own XML.
constexpr int wrapperLevels = 2;

ZelmarXmlReader::Limits fileLimits()
{
    ZelmarXmlReader::Limits limits;
    limits.maxBytes = ZelmarPropertiesFileScreen::maxFileSize;
    limits.maxDepth += wrapperLevels;
    return limits;
}

// What the file's values may still hold between them, once the file itself is read: JUCE's
// parser reads them all at start-up, so they share the file's budget.
struct Budget
{
    int nodes = 0, names = 0;

    void spend (const ZelmarXmlReader& reader)
    {
        nodes -= reader.getLastNodeCount();
        names -= reader.getLastNameCount();
    }
};

// A value's text read as XML: a document of its own, whose nodes and names count towards the
// file's (a name two values share counts for each).
ZelmarXmlReader::Limits valueLimits (const Budget& left)
{
    auto limits = fileLimits();
    limits.maxDepth -= wrapperLevels;
    limits.maxNodes = std::max (0, left.nodes);
    limits.maxNames = std::max (0, left.names);
    return limits;
}

// Whether JUCE can write the tree on one line, as PropertiesFile does with a value's XML. It
// writes an element that follows a text as if on lines of its own, and then dereferences the
// missing line end at its second attribute or at a child element.
bool juceWritesOnOneLine (const juce::XmlElement& root)
{
    std::vector<std::pair<const juce::XmlElement*, bool>> pending { { &root, false } };
    while (! pending.empty())
    {
        const auto [element, afterText] = pending.back();
        pending.pop_back();
        if (afterText && element->getNumAttributes() > 1)
            return false;

        bool previousIsText = false;
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
        {
            if (! child->isTextElement())
            {
                if (afterText)
                    return false;
                pending.emplace_back (child, previousIsText);
            }
            previousIsText = child->isTextElement();
        }
    }
    return true;
}

bool isNamedReference (std::string_view rest)
{
    for (const std::string_view name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
        if (rest.substr (0, name.size()) == name)
            return true;
    return false;
}

// Whether JUCE's parser gives up on this text, which starts with '<', at once and safely, as on
// "<none>" (which PropertiesFile stores as text for that reason): its first tag ends in a '>'
// with no attribute value ('=') or "/>" before it, so no element can be read from it, and
// nothing closes one ("</"). It holds no comment, CDATA, DOCTYPE or processing instruction,
// on which JUCE's parser can loop or read past the text's end, no reference after the first
// tag but the five named ones (an '&' within it stops the parser), and no more tags than the
// reader's depth, which bounds the parser's recursion.
bool juceParserGivesUpOn (std::string_view text, int maxTags)
{
    constexpr auto npos = std::string_view::npos;

    const auto firstEnd = text.find ('>');
    if (firstEnd == npos || firstEnd == 0 || text[firstEnd - 1] == '/'
        || text.substr (0, firstEnd).find ('=') != npos)
        return false;

    for (const std::string_view markup : { "</", "<!", "<?" })
        if (text.find (markup) != npos)
            return false;

    if (std::count (text.begin(), text.end(), '<') > maxTags)
        return false;

    for (auto at = text.find ('&', firstEnd); at != npos; at = text.find ('&', at + 1))
        if (! isNamedReference (text.substr (at + 1)))
            return false;

    return true;
}

// The value as it is to be stored, or null when it is left out. A value's XML is moved
// across from the file's tree.
std::unique_ptr<juce::XmlElement> screenValue (juce::XmlElement& value, const juce::String& name, Budget& left)
{
    auto screened = std::make_unique<juce::XmlElement> (valueTag);
    screened->setAttribute (nameAttribute, name);

    if (auto* child = value.getFirstChildElement())
    {
        if (child->isTextElement() || ! juceWritesOnOneLine (*child))
            return {};

        value.removeChildElement (child, false);
        screened->addChildElement (child);
        return screened;
    }

    const auto text = value.getStringAttribute (valueAttribute);
    const std::string_view utf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto limits = valueLimits (left);

    if (! text.trimStart().startsWithChar ('<') || juceParserGivesUpOn (utf8, limits.maxDepth))
    {
        screened->setAttribute (valueAttribute, text);
        return screened;
    }

    ZelmarXmlReader reader (limits);
    auto xml = reader.read (utf8.data(), utf8.size());
    if (xml == nullptr || ! juceWritesOnOneLine (*xml))
        return {};

    left.spend (reader);
    screened->addChildElement (xml.release());
    return screened;
}

juce::String describeError (int error)
{
    return juce::String (std::strerror (error));
}

// Makes a new file holding the bytes; never replaces anything of that name. An incomplete
// file is removed again. Returns 0, or the errno of what failed.
int writeNewFile (const juce::File& file, const void* data, size_t size, mode_t mode)
{
    const auto path = file.getFullPathName();
    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return errno;

    int error = 0;
    for (size_t done = 0; done < size && error == 0;)
    {
        const auto n = ::write (fd, static_cast<const char*> (data) + done, size - done);
        if (n >= 0)
            done += (size_t) n;
        else if (errno != EINTR)
            error = errno;
    }

    if (error == 0 && ::fsync (fd) != 0)
        error = errno;
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlink (path.toRawUTF8());
    return error;
}

// A copy of the bytes under the first free set-aside name.
juce::File copyAside (const juce::File& file, const juce::MemoryBlock& bytes, mode_t mode, juce::String& whyNot)
{
    for (int n = 1; n <= ZelmarPropertiesFileScreen::maxCopies; ++n)
    {
        const auto copy = ZelmarPropertiesFileScreen::getSetAsideFile (file, n);
        const auto error = writeNewFile (copy, bytes.getData(), bytes.getSize(), mode);
        if (error == 0)
            return copy;
        if (error != EEXIST)
        {
            whyNot = "no copy of it could be made (" + describeError (error) + ")";
            return {};
        }
    }

    whyNot = "every name for a copy of it is taken";
    return {};
}

Result leaveInPlace (const juce::String& reason, const juce::File& copy = {})
{
    Result result;
    result.outcome = Outcome::leftInPlace;
    result.copy = copy;
    result.reason = reason;
    return result;
}

// The file replaced by the text, after a copy of what it held when the result says so. The
// text is written in full before the copy is made, and takes the file's place only once both
// are there: any failure leaves the file as it was.
Result replace (const juce::File& file, const juce::MemoryBlock& before, const juce::String& text, Result result)
{
    struct stat info;
    const auto mode = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (mode_t) (info.st_mode & 0777)
                                                                              : (mode_t) 0644;

    const auto temp = TemporaryFileName::siblingFor (file);
    if (const auto error = writeNewFile (temp, text.toRawUTF8(), text.getNumBytesAsUTF8(), mode))
        return leaveInPlace ("it could not be written back (" + describeError (error) + ")");

    if (result.outcome == Outcome::setAside || result.valuesLeftOut > 0)
    {
        juce::String whyNot;
        result.copy = copyAside (file, before, mode, whyNot);
        if (result.copy == juce::File())
        {
            ::unlink (temp.getFullPathName().toRawUTF8());
            return leaveInPlace (whyNot);
        }
    }

    if (::rename (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
    {
        const auto error = errno;
        ::unlink (temp.getFullPathName().toRawUTF8());
        return leaveInPlace ("it could not be replaced (" + describeError (error) + ")", result.copy);
    }

    return result;
}

Result setAside (const juce::File& file, const juce::MemoryBlock& before, const juce::String& reason)
{
    Result result;
    result.outcome = Outcome::setAside;
    result.reason = reason;
    return replace (file, before, juce::XmlElement (fileTag).toString(), result);
}
} // namespace

juce::File ZelmarPropertiesFileScreen::getSetAsideFile (const juce::File& file, int n)
{
    return file.getSiblingFile (file.getFileName() + ".refused" + (n > 1 ? "-" + juce::String (n) : juce::String()));
}

ZelmarPropertiesFileScreen::Result ZelmarPropertiesFileScreen::screen (const juce::File& file)
{
    if (! file.exists())
        return {};
    if (! RegularFile::isRegular (file))
        return leaveInPlace ("it is not a regular file");
    if (file.getSize() > (juce::int64) maxFileSize)
        return leaveInPlace ("it is longer than " + juce::String (maxFileSize >> 20) + " MB");

    // The bytes read once, through the regular-file check: parsed, compared and copied below.
    juce::MemoryBlock before;
    if (! RegularFile::read (file, (juce::int64) maxFileSize, before))
        return leaveInPlace ("it could not be read");

    ZelmarXmlReader reader (fileLimits());
    auto xml = reader.read (before);
    if (xml == nullptr)
        return setAside (file, before, reader.getLastError());
    if (! xml->hasTagName (fileTag))
        return setAside (file, before, "its root element is not PROPERTIES");

    Result result;
    Budget left { fileLimits().maxNodes, fileLimits().maxNames };
    left.spend (reader);
    std::vector<std::unique_ptr<juce::XmlElement>> kept;

    // Nameless values are skipped, as PropertiesFile skips them.
    for (auto* value : xml->getChildWithTagNameIterator (valueTag))
    {
        const auto name = value->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        if (auto screenedValue = screenValue (*value, name, left))
            kept.push_back (std::move (screenedValue));
        else
            ++result.valuesLeftOut;
    }

    // Prepending from the back keeps the order without walking the list for each value.
    juce::XmlElement screened (fileTag);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        screened.prependChildElement (it->release());

    const auto after = screened.toString();
    if (before == juce::MemoryBlock (after.toRawUTF8(), after.getNumBytesAsUTF8()))
    {
        result.outcome = Outcome::unchanged;
        return result;
    }

    // What is written back must pass as it is next time: JUCE's form is longer and may hold
    // more nodes than the file did.
    ZelmarXmlReader check (fileLimits());
    if (check.read (after.toRawUTF8(), after.getNumBytesAsUTF8()) == nullptr)
        return setAside (file, before, "in JUCE's form it would be refused: " + check.getLastError());

    result.outcome = Outcome::rewritten;
    return replace (file, before, after, result);
}
