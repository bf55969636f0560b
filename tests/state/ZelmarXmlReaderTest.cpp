/*
 * Tests the XML reader from three sides: what JUCE writes must give the same tree as JUCE's own
 * parser, text that is not plain well-formed XML must be refused, and each limit must hold exactly
 * at its edge. Nearly everything goes through readText, which also checks on each call that a
 * missing tree and an error message come together. Accepted trees are compared either with JUCE's
 * parser or, through describe, as one line of text.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "processor/state/ZelmarXmlReader.h"
#include "tests/common/HostileXml.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace
{
// Passes pointer and size rather than a C string, so zero bytes inside the text reach the reader.
// The check ties the two results together: no tree without an error, and no error beside a tree.
std::unique_ptr<juce::XmlElement> readText (const std::string& text, ZelmarXmlReader::Limits limits = {})
{
    ZelmarXmlReader reader (limits);
    auto xml = reader.read (text.data(), text.size());
    EXPECT_EQ (xml == nullptr, reader.getLastError().isNotEmpty()) << reader.getLastError();
    return xml;
}

std::unique_ptr<juce::XmlElement> readText (const juce::MemoryBlock& text)
{
    return readText (std::string (static_cast<const char*> (text.getData()), text.getSize()));
}

// Without line breaks and header the output depends on the tree alone, so two trees can be
// compared as strings.
std::string describe (const juce::XmlElement& xml)
{
    return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
}

// Our own texts, written by JUCE: JUCE's parser is the reference for what they hold.
void expectSameTreeAsJuce (const juce::String& juceWritten)
{
    SCOPED_TRACE (juceWritten.toStdString());
    const auto bytes = juceWritten.toStdString();
    auto ours = readText (bytes);
    auto theirs = juce::parseXML (juceWritten);
    // If JUCE can't read its own text, the test input is wrong, not the reader, so this is checked
    // first.
    ASSERT_NE (theirs, nullptr);
    ASSERT_NE (ours, nullptr);
    // With false the order of the attributes counts as well, which isEquivalentTo would otherwise
    // ignore.
    EXPECT_TRUE (ours->isEquivalentTo (theirs.get(), false)) << describe (*ours) << "\n" << describe (*theirs);
}

// Gathers what is easy to lose on the way through a file: characters of two, three and four UTF-8
// bytes, both kinds of quotes, control characters, an empty value, and text on both sides of a
// child element with blanks at its end.
juce::XmlElement oddElement()
{
    juce::XmlElement root ("Vorka6");
    root.setAttribute ("Last-IR-Directory", juce::String (juce::CharPointer_UTF8 ("/tmp/\xc3\xbc\xe2\x82\xac \xf0\x9f\x8e\xb8/x")));
    root.setAttribute ("quotes", "a \"b\" 'c' <d> & e");
    // The literal is split because 'e' is a hex digit: "\x01end" would be read as the character
    // 0x1e followed by "nd".
    root.setAttribute ("controls", juce::String ("tab\there\r\nline\x01" "end"));
    root.setAttribute ("empty", "");
    root.setAttribute ("number", 48000.5);
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", "model");
    child->setAttribute ("value", 4);
    child->addTextElement ("some text & <markup>");
    child->createNewChildElement ("inner")->setAttribute ("x", "1");
    child->addTextElement (" trailing  ");
    root.createNewChildElement ("empty-child");
    return root;
}
} // namespace

//==============================================================================
TEST (ZelmarXmlReader, ReadsWhatTheProductAndJuceWrite)
{
    const auto odd = oddElement();
    const juce::XmlElement::TextFormat formats[] = {
        {},
        juce::XmlElement::TextFormat().singleLine(),
        juce::XmlElement::TextFormat().withoutHeader(),
        juce::XmlElement::TextFormat().singleLine().withoutHeader(),
    };

    for (const auto& format : formats)
    {
        const auto text = odd.toString (format);
        expectSameTreeAsJuce (text);

        auto ours = readText (text.toStdString());
        ASSERT_NE (ours, nullptr);
        // Compared with the source element as well, because agreeing with JUCE's parser would not
        // reveal a value that both of them lose.
        EXPECT_EQ (ours->getStringAttribute ("Last-IR-Directory"), odd.getStringAttribute ("Last-IR-Directory"));
        EXPECT_EQ (ours->getStringAttribute ("controls"), odd.getStringAttribute ("controls"));
        EXPECT_EQ (ours->getChildByName ("PARAM")->getAllSubText(), "some text & <markup> trailing  ");
    }

    // The state blob of a fresh instance, as the product writes it.
    juce::MemoryBlock golden;
    ASSERT_TRUE (juce::File (VORKA6_SOURCE_DIR).getChildFile ("tests/fixtures/state/fresh-host-state.bin").loadFileAsData (golden));
    ASSERT_GT (golden.getSize(), 9u);
    // JUCE's binary form puts 8 bytes before the text, a marker and the length, and one zero byte
    // after it. So the text starts at 8 and is 9 bytes shorter than the blob, which is why the
    // size is checked first.
    const auto goldenText = juce::String::fromUTF8 (static_cast<const char*> (golden.getData()) + 8, (int) golden.getSize() - 9);
    expectSameTreeAsJuce (goldenText);

    auto state = readText (goldenText.toStdString());
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getTagName(), "PARAMETERS");
    juce::StringArray names;
    for (int i = 0; i < state->getNumAttributes(); ++i)
        names.add (state->getAttributeName (i));
    EXPECT_EQ (names, (juce::StringArray { "PresetName", "lastUIWidth", "lastUIHeight", "presetWasModified", "first-load-pro-tools" }));
    EXPECT_EQ (state->getNumChildElements(), 2);
}

TEST (ZelmarXmlReader, ReadsAJuceWrittenSettingsFile)
{
    const auto file = juce::File::createTempFile (".xml");
    const auto odd = oddElement();
    ASSERT_TRUE (odd.writeTo (file, {}));

    ZelmarXmlReader reader;
    auto xml = reader.readFile (file);
    ASSERT_NE (xml, nullptr) << reader.getLastError();
    EXPECT_EQ (xml->getStringAttribute ("Last-IR-Directory"), odd.getStringAttribute ("Last-IR-Directory"));
    expectSameTreeAsJuce (file.loadFileAsString());

    EXPECT_EQ (reader.readFile (file.getSiblingFile ("not-there.xml")), nullptr);
    EXPECT_EQ (reader.readFile (file.getParentDirectory()), nullptr);
    // The path must be free, as mkfifo fails on one that exists.
    file.deleteFile();

    // A FIFO in the file's place is refused, not waited on.
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer comes, and there is none here: a
    // plain open would hang this test instead of failing it.
    EXPECT_EQ (reader.readFile (file), nullptr);
    file.deleteFile();
}

TEST (ZelmarXmlReader, WellFormedTextsGiveJucesTree)
{
    struct Case
    {
        std::string text, tree;
    };

    // The second string is the tree as JUCE prints it, not the input again: U+1F3B8 comes back as
    // the decimal 127928. Blanks written as references count as whitespace and are dropped, while
    // one blank in CDATA stays. Line ends in text become a line feed, so "l1\r\nl2\rl3" gives
    // three lines, but a carriage return written as a reference is kept, and so are both raw
    // characters in an attribute.
    const std::vector<Case> table {
        // A processing instruction or comment in content is dropped; the text around it is one text.
        { "<a><?x ?>b</a>", "<a>b</a>" },
        { "<a>b<?x ?>c<!-- d -->e</a>", "<a>bce</a>" },
        { "<?xml version=\"1.0\"?><!-- c --><?pi?><a/><!-- after --><?pi?>", "<a/>" },
        { "\xef\xbb\xbf<a/>", "<a/>" },
        // Whitespace-only text is left out; CDATA is kept as it is.
        { "<a>\n  <b/>\n</a>", "<a><b/></a>" },
        { "<a>&#32;&#9;</a>", "<a/>" },
        { "<a><![CDATA[ ]]></a>", "<a> </a>" },
        { "<a><![CDATA[<&>]]>x</a>", "<a>&lt;&amp;&gt;x</a>" },
        // References, line ends.
        { "<a x='&lt;&gt;&amp;&apos;&quot;' y=\"&#65;&#x42;&#x1F3B8;\"/>",
          "<a x=\"&lt;&gt;&amp;'&quot;\" y=\"AB&#127928;\"/>" },
        { "<a x=\"&#13;&#10;\">l1\r\nl2\rl3&#13;</a>", "<a x=\"&#13;&#10;\">l1\nl2\nl3\r</a>" },
        { "<a x=\"r\r\nn\"/>", "<a x=\"r&#13;&#10;n\"/>" },
        { "<a:b c.d-e=\"1\" _f=\"2\"/>", "<a:b c.d-e=\"1\" _f=\"2\"/>" },
        { "<\xc3\xa9t\xc3\xa9 \xc3\xa0\xc2\xb7=\"1\"/>", "<\xc3\xa9t\xc3\xa9 \xc3\xa0\xc2\xb7=\"1\"/>" },
        { "<a>t<b x=\"value\"/>u<c/>  </a>", "<a>t<b x=\"value\"/>u<c/></a>" },
        // A name may come again on other elements, and as a tag.
        { "<a x=\"1\" y=\"2\"><b x=\"3\" y=\"4\"/><b y=\"5\" x=\"6\"/></a>",
          "<a x=\"1\" y=\"2\"><b x=\"3\" y=\"4\"/><b y=\"5\" x=\"6\"/></a>" },
        { "<x x=\"1\"><x x=\"2\"><x/></x></x>", "<x x=\"1\"><x x=\"2\"><x/></x></x>" },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.text);
        auto xml = readText (c.text);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (describe (*xml), c.tree);
    }
}

TEST (ZelmarXmlReader, StrictUTF8)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };

    // The accepted rows sit on the edges of each length: U+0080 and U+07FF in two bytes, U+0800
    // and U+FFFF in three with U+D7FF and U+E000 on either side of the surrogates, U+10000 and
    // U+10FFFF in four. The refused rows lie just past those edges or break off early. The row
    // with a zero byte gives its length, as the literal would otherwise end at the zero.
    const std::vector<Case> table {
        { "plain ASCII", true },
        { "\xc2\x80 \xdf\xbf", true },
        { "\xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf", true },
        { "\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf", true },
        { "\xc0\xaf", false },             // overlong '/'
        { "\xc1\xbf", false },             // overlong
        { "\xe0\x80\xaf", false },         // overlong, three bytes
        { "\xf0\x80\x80\xaf", false },     // overlong, four bytes
        { "\xed\xa0\x80", false },         // surrogate U+D800
        { "\xed\xbf\xbf", false },         // surrogate U+DFFF
        { "\xf4\x90\x80\x80", false },     // U+110000
        { "\xf5\x80\x80\x80", false },
        { "\xf8\x88\x80\x80\x80", false }, // five bytes
        { "\xfe", false },
        { "\xff", false },
        { "\x80", false },                 // continuation without a lead
        { "a\xbf" "b", false },
        { "\xc3", false },                 // cut off at the end
        { "\xe2\x82", false },
        { "\xf0\x9f\x98", false },
        { "\xf4", false },
        { "\xe2\x28\xa1", false },         // second byte not a continuation
        { "\xf0\x9f\x28\xb8", false },     // third byte not a continuation
        { std::string ("a\0b", 3), false }, // NUL
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (juce::String::toHexString (c.bytes.data(), (int) c.bytes.size()).toStdString());
        // The rows hold no '<', '&' or quotes, so in the reads below nothing but the encoding can
        // decide the outcome.
        EXPECT_EQ (ZelmarXmlReader::isStrictUTF8 (c.bytes.data(), c.bytes.size()), c.valid);

        // The same bytes in an attribute and in a text.
        EXPECT_EQ (readText ("<a x=\"" + c.bytes + "\"/>") != nullptr, c.valid);
        EXPECT_EQ (readText ("<a>" + c.bytes + "</a>") != nullptr, c.valid);
    }
}

TEST (ZelmarXmlReader, RefusesWhatIsNotPlainWellFormedXml)
{
    // Some rows go beyond what XML itself demands: a DOCTYPE inside CDATA is mere text to an XML
    // parser and is refused here all the same. The reference with twenty nines is larger than a
    // 64-bit integer can hold, so a number that wrapped round while being read might pass for a
    // valid character.
    const std::vector<std::string> table {
        "",
        "   \n ",
        "no markup",
        // Any DOCTYPE.
        "<!DOCTYPE a><a/>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<a><![CDATA[<!DOCTYPE a>]]></a>",
        // References beyond the five named ones and sound numeric ones.
        "<a>&e;</a>", "<a x=\"&e;\"/>",
        "<a>&amp</a>", "<a>&</a>", "<a>x & y</a>", "<a x=\"&\"/>",
        "<a>&AMP;</a>", "<a>&#;</a>", "<a>&#x;</a>", "<a>&#X41;</a>", "<a>&#xg;</a>",
        "<a>&#0;</a>", "<a x=\"&#x0;\"/>", "<a>&#xD800;</a>", "<a>&#xDFFF;</a>",
        "<a>&#x110000;</a>", "<a>&#99999999999999999999;</a>", "<a>&#x41</a>",
        // Structure.
        "<a>", "<a><b></a>", "<a></b>", "<a x=\"1\"", "<a x=\"1/>",
        "<a/><b/>", "<a/>text", "text<a/>", "<![CDATA[x]]><a/>", "<a/><?xml version=\"1.0\"?>",
        "<?xml version=\"1.0\"?><?xml version=\"1.0\"?><a/>",
        "<a x=\"1\" x=\"2\"/>", "<a x=\"<\"/>",
        "<a x=\"1\" y=\"2\" z=\"3\" y=\"4\"/>", "<a x=\"1\"><b y=\"2\" y=\"3\"/></a>",
        "<a\xc3\x97/>", "<\xc3\x97/>", "<a b\xc3\x97=\"1\"/>", // names JUCE would not write
        "<1a/>", "<a 1b=\"1\"/>",
    };

    for (const auto& text : table)
    {
        SCOPED_TRACE (text);
        EXPECT_EQ (readText (text), nullptr);
    }

    ZelmarXmlReader reader;
    // A null pointer is refused with an error whatever size comes with it.
    EXPECT_EQ (reader.read (nullptr, 10), nullptr);
    EXPECT_TRUE (reader.getLastError().isNotEmpty());
}

TEST (ZelmarXmlReader, Limits)
{
    auto nested = [] (int depth)
    {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };

    ZelmarXmlReader::Limits limits;
    EXPECT_NE (readText (nested (limits.maxDepth), limits), nullptr);
    EXPECT_EQ (readText (nested (limits.maxDepth + 1), limits), nullptr);
    // Deep enough to exhaust the stack of a parser that recursed without a limit, so the refusal
    // has to come on the way down.
    EXPECT_EQ (readText (nested (100000), limits), nullptr);

    limits.maxDepth = 3;
    EXPECT_NE (readText (nested (3), limits), nullptr);
    EXPECT_EQ (readText (nested (4), limits), nullptr);
    // The depth is that of the open elements, not their number: a, b, c and d make four levels,
    // and the self-closing d counts as one.
    EXPECT_EQ (readText ("<a><b/><b><c><d/></c></b></a>", limits), nullptr);

    limits = {};
    // The text below is 3 + 5 + 4 = 12 bytes, over this limit but fine with the default one; the
    // shorter text is 9.
    limits.maxBytes = 10;
    EXPECT_NE (readText ("<a>12345</a>"), nullptr);
    EXPECT_EQ (readText ("<a>12345</a>", limits), nullptr);
    EXPECT_NE (readText ("<a>12</a>", limits), nullptr);

    limits = {};
    limits.maxAttributesPerElement = 2;
    // Four attributes in all but two on each element, which shows that this limit starts again
    // with every element.
    EXPECT_NE (readText ("<a x=\"1\" y=\"2\"><b z=\"1\" w=\"2\"/></a>", limits), nullptr);
    EXPECT_EQ (readText ("<a x=\"1\" y=\"2\" z=\"3\"/>", limits), nullptr);

    limits = {};
    limits.maxNodes = 3; // elements and text elements
    // a, b and the text t make three nodes; c in the next text is the fourth. In the one after
    // that the two texts and the CDATA between them count separately, so with a they make four
    // too.
    EXPECT_NE (readText ("<a><b/>t</a>", limits), nullptr);
    EXPECT_EQ (readText ("<a><b/>t<c/></a>", limits), nullptr);
    EXPECT_EQ (readText ("<a>t<![CDATA[u]]>v</a>", limits), nullptr);
    std::string comments;
    for (int i = 0; i < 8; ++i)
        comments += " <!---->";
    // Comments make no nodes, so the tree is a single element and the default limits accept it.
    // With room for three nodes, the ten '<' in the text are already too many.
    EXPECT_NE (readText ("<a>" + comments + "</a>"), nullptr);
    EXPECT_EQ (readText ("<a>" + comments + "</a>", limits), nullptr)
        << "markup beyond what the node limit could need is refused before parsing";

    // A file over the limit is refused without being read.
    const auto file = juce::File::createTempFile (".xml");
    ASSERT_TRUE (file.replaceWithText ("<a>12345</a>"));
    limits = {};
    limits.maxBytes = 10;
    ZelmarXmlReader reader (limits);
    EXPECT_EQ (reader.readFile (file), nullptr);
    // The message shows that the size caused the refusal, not the contents.
    EXPECT_TRUE (reader.getLastError().contains ("too long"));
    file.deleteFile();
}

TEST (ZelmarXmlReader, LimitsOnNamesAndAttributes)
{
    using Limits = ZelmarXmlReader::Limits;
    struct Case
    {
        // A pointer to a member lets each row name the limit it sets, while the others keep their
        // defaults.
        int Limits::* limit;
        int value;
        std::string text;
        bool read;
    };

    // In the first row a, x and y are three names however often they return; in the second, a is
    // both a tag and an attribute and counts once. The third row adds b as a fourth name and is
    // refused. For attributes repeats do count, so four times x is over a limit of three, but the
    // "w=1" in a text is no attribute.
    const std::vector<Case> table {
        // Element and attribute names, each counted once.
        { &Limits::maxNames, 3, "<a x=\"1\" y=\"2\"><a x=\"3\" y=\"4\"/><a y=\"5\"/></a>", true },
        { &Limits::maxNames, 3, "<a a=\"1\"><b b=\"2\" a=\"3\"/></a>", true },
        { &Limits::maxNames, 3, "<a x=\"1\" y=\"2\"><b/></a>", false },
        { &Limits::maxNames, 3, "<a x=\"1\"><b/><c/></a>", false },
        // Attributes in the whole text.
        { &Limits::maxAttributes, 3, "<a x=\"1\" y = '2'><b z=\"3\">w=1</b></a>", true },
        { &Limits::maxAttributes, 3, "<a x=\"1\" y=\"2\"><b z=\"3\" w=\"4\"/></a>", false },
        { &Limits::maxAttributes, 3, "<a><b x=\"1\"/><b x=\"1\"/><b x=\"1\"/><b x=\"1\"/></a>", false },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.text);
        Limits limits;
        limits.*c.limit = c.value;
        EXPECT_EQ (readText (c.text, limits) != nullptr, c.read);
    }

    // The default limits take as many names as 4 elements of 256 attributes can hold.
    auto names = [] (int count)
    {
        std::string s = "<a>";
        // Starts a new element after every 256 names, to keep clear of the limit per element: 300
        // names give one b with n0 to n255 and one with n256 to n299.
        for (int i = 0; i < count; i += 256)
        {
            s += "<b";
            for (int n = i; n < std::min (count, i + 256); ++n)
                s += " n" + std::to_string (n) + "=\"\"";
            s += "/>";
        }
        return s + "</a>";
    };

    const Limits limits;
    // The tags a and b are names as well, so maxNames - 2 attributes use up the limit exactly and
    // one more goes over it.
    EXPECT_NE (readText (names (limits.maxNames - 2), limits), nullptr);
    ZelmarXmlReader reader (limits);
    const auto tooMany = names (limits.maxNames - 1);
    EXPECT_EQ (reader.read (tooMany.data(), tooMany.size()), nullptr);
    EXPECT_TRUE (reader.getLastError().contains ("different names")) << reader.getLastError();
}

TEST (ZelmarXmlReader, HostileShapesAreRefusedOrRead)
{
    // Names never seen before on every element: refused, however few elements.
    for (const auto& text : { HostileXml::distinctNames(), HostileXml::manyAttributes (true, 1 << 20) })
    {
        SCOPED_TRACE (text.name + " " + juce::String (text.bytes.getSize()));
        EXPECT_EQ (readText (text.bytes), nullptr);
    }

    // The same 256 names on every element: read while the whole text is within the limit on
    // attributes, every attribute in its place.
    const auto same = HostileXml::manyAttributes (false, 400000);
    auto xml = readText (same.bytes);
    ASSERT_NE (xml, nullptr);
    int elements = 0;
    for (auto* b : xml->getChildWithTagNameIterator ("b"))
    {
        ++elements;
        ASSERT_EQ (b->getNumAttributes(), 256);
        EXPECT_EQ (b->getAttributeName (0), "n0");
        EXPECT_EQ (b->getAttributeName (255), "n255");
    }
    // Without this the loop could pass on a root with no children. More than 200 elements also
    // mean over 51000 attributes read in one text.
    EXPECT_GT (elements, 200);

    // Beyond it, or beyond the node limit, refused.
    const auto bigger = HostileXml::sameNamesOnEveryElement();
    // The names are the same few here, so it is the sheer amount that is refused, not their
    // variety.
    EXPECT_EQ (readText (bigger.bytes), nullptr);
}
