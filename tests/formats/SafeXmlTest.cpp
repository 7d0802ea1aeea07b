/*
 * Feeds texts, raw bytes and files to the three parse functions and looks mainly at whether an
 * element or a null pointer comes back. Depth and length are tried on both sides of their limits,
 * which are read from the parser's own constants, so the inputs grow or shrink with them.
 */
#include "formats/SafeXml.h"

#include <gtest/gtest.h>

using quillmere::parseXmlBytes;
using quillmere::parseXmlText;
using quillmere::readXmlFile;

namespace
{
// nested (2) gives "<E0><E1></E1></E0>". The closing tags run in reverse so that the text is well
// formed and its depth is the only ground for refusing it.
juce::String nested (int depth)
{
    std::string open, close;

    for (int i = 0; i < depth; ++i)
        open += "<E" + std::to_string (i) + ">";

    for (int i = depth; --i >= 0;)
        close += "</E" + std::to_string (i) + ">";

    return open + close;
}
} // namespace

TEST (SafeXml, AcceptsOurFormats)
{
    const char* texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUILLMERE_PRESET formatVersion=\"1\" name=\"A &amp; B\" category=\"Bass\">\r\n"
        "  <PARAMETERS>\r\n    <PARAM id=\"osc1_wave\" value=\"2\"/>\r\n  </PARAMETERS>\r\n</QUILLMERE_PRESET>\r\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS presetName=\"x\"><PARAM id=\"a\" value=\"1\"/></PARAMETERS>",
        "<!-- a comment with <!DOCTYPE inside is only text --><FAVORITES><FAVORITE path=\"Bass/a&gt;b.qmpreset\"/></FAVORITES>",
        "<SETTINGS note=\"a > b / c\" other='it&apos;s'><![CDATA[ <<<< ]]></SETTINGS>",
        "<a\r\n  b = \"&#233;&#x20AC;&lt;&gt;&quot;\"\t/>",
        "<a>text &amp; more</a  >",
    };

    for (auto* text : texts)
        EXPECT_NE (parseXmlText (text), nullptr) << text;

    // Exactly the maximum depth still parses; the refusing test below starts one level deeper.
    EXPECT_NE (parseXmlText (nested (quillmere::xml::maximumDepth)), nullptr);
}

TEST (SafeXml, RefusesDangerousOrBrokenTexts)
{
    const juce::String texts[] = {
        // A self-referencing entity: the framework's parser recurses without end.
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>",
        // A DOCTYPE that names another local file.
        "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&x;</a>",
        "<!doctype a><a/>",
        "<a><!ENTITY x \"y\"></a>",
        "<a><!ELEMENT x ANY></a>",
        nested (quillmere::xml::maximumDepth + 1),
        nested (20000), // deep enough to overflow the framework parser's stack
        "<a b=\"unterminated></a>",
        // Texts on which a looser screen and the framework's parser disagree about where markup
        // ends, each hiding deep nesting.
        "<r><a></a x=\">" + nested (20000) + "\"></r>",
        "<r x=\"&z\"a;\">" + nested (20000) + "\"/>",
        "<r><q a=x\">" + nested (20000) + "\"/></r>",
        "<r>< <!--\"-->c>" + nested (20000) + "\"-->",
        // Unknown entities: the framework rescans the text for each one.
        "<r>" + juce::String::repeatedString ("&", 100000) + "</r>",
        "<r>&nbsp;</r>",
        "<r a=\"&#;\"/>",
        "<r>&#x110000000;</r>",
        "<a></b></a></a>",
        "<a x=\"1\"y=\"2\"/>",
        "< a/>",
        "<!-- unterminated comment <a/>",
        "",
        "not xml at all",
    };

    // Some of these texts exceed a hundred thousand characters, so a failure prints only the first
    // 80.
    for (const auto& text : texts)
        EXPECT_EQ (parseXmlText (text), nullptr) << text.substring (0, 80);
}

TEST (SafeXml, BoundsTheText)
{
    // The padding alone fills the limit and the nine characters around it go over, while the text
    // stays well formed.
    const auto padding = juce::String::repeatedString ("x", (int) quillmere::xml::maximumTextBytes);
    EXPECT_EQ (parseXmlText ("<a v=\"" + padding + "\"/>"), nullptr);

    const auto fits = juce::String::repeatedString ("x", 1000);
    EXPECT_NE (parseXmlText ("<a v=\"" + fits + "\"/>"), nullptr);
}

TEST (SafeXml, BytesAreUtf8WithOptionalMarkAndStopAtZero)
{
    const char withMark[] = "\xef\xbb\xbf<a name=\"\xc3\xa9t\xc3\xa9\"/>";
    auto e = parseXmlBytes (withMark, sizeof (withMark) - 1);
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("name"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")));

    // UTF-16 with its little-endian mark: every second byte after the mark is zero, so stopping at
    // the first zero would leave only "<".
    const char utf16[] = "\xff\xfe<\0a\0/\0>\0";
    EXPECT_NE (parseXmlBytes (utf16, sizeof (utf16) - 1), nullptr);

    // The unclosed <b> behind the zero would make the text malformed if it were read.
    const char withZero[] = "<a/>\0<b>";
    EXPECT_NE (parseXmlBytes (withZero, sizeof (withZero) - 1), nullptr);

    const char cutSequence[] = "<a name=\"\xf0\x9f\"/>";
    EXPECT_EQ (parseXmlBytes (cutSequence, sizeof (cutSequence) - 1), nullptr);
    // E2 opens a three-byte sequence, but the data ends after two. Trusting the lead byte would
    // mean reading past the end.
    const char cutAtEnd[] = "<a/>\xe2\x82";
    EXPECT_EQ (parseXmlBytes (cutAtEnd, sizeof (cutAtEnd) - 1), nullptr);

    EXPECT_EQ (parseXmlBytes (nullptr, 10), nullptr);
    EXPECT_EQ (parseXmlBytes (withMark, 0), nullptr);
}

TEST (SafeXml, ReadsFilesWithinTheBound)
{
    // createTempFile picks an unused name without creating anything, so the folder is made here.
    const auto folder = juce::File::createTempFile ("safexml");
    ASSERT_TRUE (folder.createDirectory());

    const auto good = folder.getChildFile ("good.xml");
    ASSERT_TRUE (good.replaceWithText ("<a/>"));
    EXPECT_NE (readXmlFile (good), nullptr);

    const auto large = folder.getChildFile ("large.xml");
    juce::FileOutputStream out (large);
    ASSERT_TRUE (out.openedOk());
    out << "<a v=\"";
    // One chunk more than the whole thousands in the limit: a limit of 2500 would give 3 chunks,
    // 3000 characters.
    for (size_t i = 0; i <= quillmere::xml::maximumTextBytes / 1000; ++i)
        out << juce::String::repeatedString ("x", 1000);
    out << "\"/>";
    // The stream is still open, so its buffered bytes must reach the disk before the file is read
    // by name.
    out.flush();
    EXPECT_EQ (readXmlFile (large), nullptr);

    EXPECT_EQ (readXmlFile (folder.getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (readXmlFile (folder), nullptr);
    folder.deleteRecursively();
}
