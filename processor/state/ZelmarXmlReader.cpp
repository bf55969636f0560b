#include "processor/state/ZelmarXmlReader.h"

#include "processor/state/RegularFile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Comments and processing instructions are skipped; references are resolved here, not by
// pugixml, so that a reference it would pass through untouched is refused instead.
constexpr unsigned int parseOptions = pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_fragment
                                      | pugi::parse_declaration;

bool isContinuation (unsigned char c) noexcept { return (c & 0xc0) == 0x80; }

bool isXmlSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isOnlyXmlSpace (const char* s) noexcept
{
    for (; *s != 0; ++s)
        if (! isXmlSpace (*s))
            return false;
    return true;
}

// The caller passes at most 0x10ffff. The lead byte tells the length and each later byte carries
// six bits: 0x20ac becomes e2 82 ac.
void appendUTF8 (std::string& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out += (char) c;
    }
    else if (c < 0x800)
    {
        out += (char) (0xc0 | (c >> 6));
        out += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        out += (char) (0xe0 | (c >> 12));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        out += (char) (0xf0 | (c >> 18));
        out += (char) (0x80 | ((c >> 12) & 0x3f));
        out += (char) (0x80 | ((c >> 6) & 0x3f));
        out += (char) (0x80 | (c & 0x3f));
    }
}

// The -1 is what ends the digit loop in readReference; without hex, a letter ends it too.
int digitValue (char c, bool hex) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the reference after an '&' at s; false unless it is one of the five named
// references or a numeric one naming a character other than NUL or a surrogate.
bool readReference (const char*& s, std::string& out)
{
    // The semicolon is part of each entry, so a named reference that lacks it does not match.
    static constexpr std::pair<const char*, char> named[] = {
        { "lt;", '<' }, { "gt;", '>' }, { "amp;", '&' }, { "apos;", '\'' }, { "quot;", '"' }
    };

    for (const auto& [name, c] : named)
    {
        const auto length = std::strlen (name);
        if (std::strncmp (s, name, length) == 0)
        {
            out += c;
            s += length;
            return true;
        }
    }

    if (*s != '#')
        return false;

    ++s;
    // Only a lower-case x is accepted: with "#X41;" no digit is found and the reference is
    // refused.
    const bool hex = *s == 'x';
    if (hex)
        ++s;

    juce::uint32 value = 0;
    int digits = 0;
    for (int d; (d = digitValue (*s, hex)) >= 0; ++s, ++digits)
    {
        // Tested after each digit, so value is at most 0x10ffff before the next step and cannot
        // overflow 32 bits. "#x41;" gives 4, then 65, the letter A.
        value = value * (hex ? 16u : 10u) + (juce::uint32) d;
        if (value > 0x10ffff)
            return false;
    }

    // Nothing has been appended yet, so a refused reference leaves out as it was.
    if (digits == 0 || *s != ';' || value == 0 || (value >= 0xd800 && value <= 0xdfff))
        return false;

    ++s;
    appendUTF8 (out, value);
    return true;
}

enum class Raw
{
    text,      // line ends become "\n", as in JUCE's parser
    attribute  // kept as they are; a raw '<' is not allowed
};

// decode and appendDecoded have to stop at the same characters, so both take the set from here.
const char* specialCharacters (Raw kind) { return kind == Raw::text ? "&\r" : "&<"; }

// Appends the raw value with its references resolved; false when it holds one we do not read.
bool appendDecoded (std::string& out, const char* s, Raw kind)
{
    for (;;)
    {
        // Copies everything up to the next special character in one go; strcspn stops at the final
        // NUL as well.
        const auto plain = std::strcspn (s, specialCharacters (kind));
        out.append (s, plain);
        s += plain;

        if (*s == 0)
            return true;

        if (*s == '&')
        {
            ++s;
            // A resolved character is appended and not looked at again: "&amp;lt;" becomes "&lt;",
            // and "&#13;" in a text stays a carriage return.
            if (! readReference (s, out))
                return false;
        }
        else if (*s == '\r')
        {
            out += '\n';
            // s[1] is at worst the final NUL, so reading it stays inside the string. A "\r\n" pair
            // gives one "\n", and so does a lone "\r".
            s += s[1] == '\n' ? 2 : 1;
        }
        else
        {
            return false; // '<' in an attribute value
        }
    }
}

juce::String toJuceString (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

juce::String toJuceString (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

// The raw value with its references resolved, straight from pugixml's text when it has none.
bool decode (const char* raw, Raw kind, std::string& scratch, juce::String& result)
{
    // A '<' in an attribute is special here too, so it reaches appendDecoded, which refuses it.
    if (raw[std::strcspn (raw, specialCharacters (kind))] == 0)
    {
        result = toJuceString (raw);
        return true;
    }

    // scratch belongs to the caller and is kept between calls, so that its memory is reused.
    scratch.clear();
    if (! appendDecoded (scratch, raw, kind))
        return false;

    result = toJuceString (scratch);
    return true;
}

// pugixml takes the same ASCII names as JUCE; others are checked against JUCE's rules.
bool isValidName (const char* name)
{
    // The first non-ASCII byte hands the whole name to JUCE's check. An empty name is refused at
    // the end.
    for (auto* c = name; *c != 0; ++c)
        if ((unsigned char) *c >= 0x80)
            return juce::XmlElement::isValidXmlName (juce::StringRef (juce::CharPointer_UTF8 (name)));

    return *name != 0;
}

// How many '<' the text holds: every node pugixml makes needs one, or lies next to one.
size_t countMarkup (const char* text, size_t numBytes)
{
    // Also counts a '<' inside comments and CDATA, so a text with many of those can be refused
    // although its tree would be small.
    return (size_t) std::count (text, text + numBytes, '<');
}

// How many attributes the text can hold: each one is a '=' followed by a quote, white space
// between them allowed.
size_t countAttributes (const char* text, size_t numBytes)
{
    size_t count = 0;
    const auto* end = text + numBytes;

    for (auto* s = text; (s = static_cast<const char*> (std::memchr (s, '=', (size_t) (end - s)))) != nullptr;)
    {
        for (++s; s < end && isXmlSpace (*s); ++s) {}
        if (s < end && (*s == '"' || *s == '\''))
            ++count;
    }

    return count;
}

// A plain search of the bytes, so the word is found inside a comment or a CDATA section too.
bool holdsDoctype (const char* text, size_t numBytes)
{
    return std::string_view (text, numBytes).find ("<!DOCTYPE") != std::string_view::npos;
}

// Names the texts read since the last collection put into JUCE's string pool. JUCE drops
// unused strings from the pool at most every 30 s, so a host reading one state after another
// would otherwise pay more for each, as the pool fills with names of states long gone.
std::atomic<int> namesSinceCollection { 0 };
constexpr int collectAfterNames = 4096;

void collectPoolIfNeeded()
{
    if (namesSinceCollection.load() < collectAfterNames)
        return;

    namesSinceCollection = 0;
    juce::StringPool::getGlobalPool().garbageCollect();
}

// The text's different names, each checked and made a juce::Identifier (which puts it in
// JUCE's string pool) once, however often it appears.
class NameTable
{
public:
    struct Name
    {
        juce::Identifier id;
        // Number of the last element that used it as an attribute name.
        int element = 0;
    };

    enum class Result
    {
        found,
        notAllowed,
        tooMany
    };

    explicit NameTable (int maxNames) : limit (maxNames) {}

    ~NameTable() { namesSinceCollection += (int) names.size(); }

    int size() const noexcept { return (int) names.size(); }

    // name points into pugixml's text, which outlives the table.
    Result find (const char* name, Name*& found)
    {
        const auto [it, isNew] = names.try_emplace (std::string_view (name));
        if (isNew)
        {
            if ((int) names.size() > limit)
                return Result::tooMany;
            if (! isValidName (name))
                return Result::notAllowed;

            it->second.id = juce::Identifier (juce::CharPointer_UTF8 (name),
                                              juce::CharPointer_UTF8 (name + it->first.size()));
        }
        else if (it->second.id.isNull())
        {
            return Result::notAllowed;
        }

        found = &it->second;
        return Result::found;
    }

private:
    const int limit;
    std::unordered_map<std::string_view, Name> names;
};

// Copies pugixml's tree into JUCE's, depth first without recursion: each element's children
// are made, then handed to it. A step that refuses the text says why in error.
class TreeCopy
{
public:
    explicit TreeCopy (const ZelmarXmlReader::Limits& l) : limits (l), names (l.maxNames) {}

    int nameCount() const noexcept { return names.size(); }
    int nodeCount() const noexcept { return numNodes; }

    // The root has depth 1. pending is a stack, so the last child is expanded first; this does not
    // disturb the order of siblings, because copyChildren attaches all children of an element
    // together. After a false return root may hold a partly built tree, which the caller must
    // discard.
    bool run (pugi::xml_node rootNode, std::unique_ptr<juce::XmlElement>& root)
    {
        if (! makeElement (rootNode, root))
            return false;

        pending.push_back ({ rootNode, root.get(), 1 });
        while (! pending.empty())
        {
            const auto current = pending.back();
            pending.pop_back();
            if (! copyChildren (current))
                return false;
        }

        return true;
    }

    juce::String error;

private:
    struct Pending
    {
        pugi::xml_node source;
        // Not owned: the element belongs to the root pointer, to children or to its parent, and
        // keeps its address when that ownership moves on.
        juce::XmlElement* target;
        int depth;
    };

    bool fail (const char* reason)
    {
        error = reason;
        return false;
    }

    // Elements, CDATA sections and kept texts count, dropped whitespace does not. With maxNodes at
    // 3, the fourth node fails.
    bool countNode() { return ++numNodes <= limits.maxNodes || fail ("The text has too many nodes."); }

    bool findName (const char* name, NameTable::Name*& found, const char* notAllowed)
    {
        switch (names.find (name, found))
        {
            case NameTable::Result::found:      return true;
            case NameTable::Result::notAllowed: return fail (notAllowed);
            case NameTable::Result::tooMany:    break;
        }

        return fail ("The text has too many different names.");
    }

    bool makeElement (pugi::xml_node source, std::unique_ptr<juce::XmlElement>& element)
    {
        NameTable::Name* tag = nullptr;
        if (! countNode() || ! findName (source.name(), tag, "An element has a name that is not allowed."))
            return false;

        element = std::make_unique<juce::XmlElement> (tag->id);
        const auto number = ++numElements;
        int numAttributes = 0;

        for (auto attribute = source.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            if (++numAttributes > limits.maxAttributesPerElement)
                return fail ("An element has too many attributes.");

            NameTable::Name* name = nullptr;
            if (! findName (attribute.name(), name, "An attribute has a name that is not allowed."))
                return false;

            // Each name remembers the last element that used it, so a repeat costs one look-up.
            if (name->element == number)
                return fail ("An element has the same attribute twice.");
            name->element = number;

            if (! decode (attribute.value(), Raw::attribute, scratch, value))
                return fail ("An attribute holds a reference that is not allowed, or a '<'.");

            element->setAttribute (name->id, value);
        }

        return true;
    }

    bool addText (const juce::String& content)
    {
        if (! countNode())
            return false;

        // createTextElement returns a new element that the caller owns; the vector takes it over
        // here.
        children.emplace_back (juce::XmlElement::createTextElement (content));
        return true;
    }

    // Text split only by skipped comments or processing instructions is one text.
    bool endText()
    {
        if (! inText)
            return true;

        inText = false;
        const auto content = toJuceString (text);
        text.clear();
        // A run of nothing but whitespace, such as indentation between elements, is dropped
        // without being counted.
        return ! content.containsNonWhitespaceChars() || addText (content);
    }

    // Makes all children of one element, then attaches them. It works in member buffers that a
    // nested call would overwrite, so deeper elements go to pending instead.
    bool copyChildren (const Pending& current)
    {
        children.clear();
        text.clear();

        for (auto node = current.source.first_child(); node; node = node.next_sibling())
        {
            const auto type = node.type();

            if (type == pugi::node_pcdata)
            {
                // Pieces gather until an element, a CDATA section or the end of the children:
                // "a<!--x-->b" arrives in two pieces and becomes the one text "ab".
                if (! appendDecoded (text, node.value(), Raw::text))
                    return fail ("A text holds a reference that is not allowed.");
                inText = true;
                continue;
            }

            if (! endText())
                return false;

            if (type == pugi::node_cdata)
            {
                // CDATA is taken literally: references are not resolved, line ends stay, and a
                // section of only whitespace is kept. It is not joined to the text beside it.
                if (! addText (toJuceString (node.value())))
                    return false;
                continue;
            }

            if (type != pugi::node_element)
                return fail ("The text holds a node that is not allowed.");
            // The child would lie one level below current. With maxDepth at 3, an element at depth
            // 3 may hold text but no elements.
            if (current.depth >= limits.maxDepth)
                return fail ("The elements are nested too deeply.");

            std::unique_ptr<juce::XmlElement> child;
            if (! makeElement (node, child))
                return false;

            // Has to come before the move, which leaves child null.
            pending.push_back ({ node, child.get(), current.depth + 1 });
            children.push_back (std::move (child));
        }

        // Text after the last child element has no later node to end it.
        if (! endText())
            return false;

        // Prepending from the back keeps the order and costs nothing per child.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            current.target->prependChildElement (it->release());

        return true;
    }

    const ZelmarXmlReader::Limits& limits;
    NameTable names;
    std::vector<Pending> pending;
    std::vector<std::unique_ptr<juce::XmlElement>> children;
    std::string text, scratch;
    juce::String value;
    bool inText = false;
    int numNodes = 0, numElements = 0;
};
} // namespace

//==============================================================================
ZelmarXmlReader::ZelmarXmlReader (const Limits& l) : limits (l) {}

// Refuses NUL as well, which plain UTF-8 would allow, because the rest of the reader uses
// NUL-terminated strings.
bool ZelmarXmlReader::isStrictUTF8 (const void* data, size_t numBytes) noexcept
{
    const auto* s = static_cast<const unsigned char*> (data);
    const auto* end = s + numBytes;

    while (s < end)
    {
        // Eight bytes of ASCII, none of them NUL, at a time.
        if (end - s >= 8)
        {
            juce::uint64 word;
            std::memcpy (&word, s, sizeof (word));
            constexpr juce::uint64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
            // The first test finds a byte of 0x80 or more. The second finds a zero byte, since
            // taking 1 from it sets its high bit. A block that fails either test is walked byte by
            // byte below.
            if ((word & highs) == 0 && ((word - ones) & ~word & highs) == 0)
            {
                s += 8;
                continue;
            }
        }

        const auto c = *s;

        if (c == 0)
            return false;

        if (c < 0x80)
        {
            ++s;
            continue;
        }

        // Length and the allowed range of the second byte (which rules out overlong
        // forms, surrogates and code points above U+10FFFF).
        size_t length = 0;
        // ed a0 80, which would be the surrogate U+D800, fails the upper limit 0x9f; e0 80 80, an
        // overlong NUL, fails the lower limit 0xa0.
        unsigned char low = 0x80, high = 0xbf;

        if (c >= 0xc2 && c <= 0xdf)      { length = 2; }
        else if (c == 0xe0)              { length = 3; low = 0xa0; }
        else if (c >= 0xe1 && c <= 0xec) { length = 3; }
        else if (c == 0xed)              { length = 3; high = 0x9f; }
        else if (c >= 0xee && c <= 0xef) { length = 3; }
        else if (c == 0xf0)              { length = 4; low = 0x90; }
        else if (c >= 0xf1 && c <= 0xf3) { length = 4; }
        else if (c == 0xf4)              { length = 4; high = 0x8f; }
        else                             { return false; }

        // The length is tested first, so a sequence cut off by the end is refused before s[1] is
        // read.
        if ((size_t) (end - s) < length || s[1] < low || s[1] > high)
            return false;

        for (size_t i = 2; i < length; ++i)
            if (! isContinuation (s[i]))
                return false;

        s += length;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> ZelmarXmlReader::refuse (const juce::String& reason)
{
    lastError = reason;
    return {};
}

std::unique_ptr<juce::XmlElement> ZelmarXmlReader::read (const juce::MemoryBlock& utf8Text)
{
    return read (utf8Text.getData(), utf8Text.getSize());
}

std::unique_ptr<juce::XmlElement> ZelmarXmlReader::readFile (const juce::File& file)
{
    // Only a regular file, opened without blocking, and never more of it than the limit.
    const auto maxBytes = (juce::int64) std::min<juce::uint64> ((juce::uint64) limits.maxBytes,
                                                                (juce::uint64) std::numeric_limits<juce::int64>::max() - 1);
    juce::MemoryBlock data;
    if (! RegularFile::read (file, maxBytes, data))
        return refuse ("The file is missing or not a regular file, cannot be read, or its text is too long.");

    return read (data);
}

std::unique_ptr<juce::XmlElement> ZelmarXmlReader::read (const void* data, size_t numBytes)
{
    lastError.clear();
    lastNameCount = lastNodeCount = 0;

    if (data == nullptr || numBytes == 0)
        return refuse ("The text is empty.");
    if (numBytes > limits.maxBytes)
        return refuse ("The text is too long.");
    if (! isStrictUTF8 (data, numBytes))
        return refuse ("The text is not UTF-8, or holds a NUL.");

    const auto* chars = static_cast<const char*> (data);
    if (holdsDoctype (chars, numBytes))
        return refuse ("The text has a DOCTYPE.");
    if (countMarkup (chars, numBytes) > 2 * (size_t) limits.maxNodes + 2)
        return refuse ("The text has too many nodes.");
    if (countAttributes (chars, numBytes) > (size_t) limits.maxAttributes)
        return refuse ("The text has too many attributes.");

    collectPoolIfNeeded();

    pugi::xml_document document;
    const auto parsed = document.load_buffer (chars, numBytes, parseOptions, pugi::encoding_utf8);
    if (! parsed)
        return refuse (juce::String ("The text is not well-formed XML: ") + parsed.description() + ".");

    // Around the root: whitespace, and one declaration before anything else.
    pugi::xml_node rootNode;
    bool anyNode = false;
    for (auto node = document.first_child(); node; node = node.next_sibling())
    {
        const auto type = node.type();

        if (type == pugi::node_pcdata && isOnlyXmlSpace (node.value()))
            continue;

        if (type == pugi::node_declaration && ! anyNode)
        {
            anyNode = true;
            continue;
        }

        if (type != pugi::node_element || rootNode)
            return refuse ("Outside its root element the text holds more than whitespace, comments and a declaration.");

        rootNode = node;
        anyNode = true;
    }

    if (! rootNode)
        return refuse ("The text has no root element.");

    std::unique_ptr<juce::XmlElement> root;
    TreeCopy copy (limits);
    if (! copy.run (rootNode, root))
        return refuse (copy.error);

    lastNameCount = copy.nameCount();
    lastNodeCount = copy.nodeCount();
    return root;
}
