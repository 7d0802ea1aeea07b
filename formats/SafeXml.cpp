#include "formats/SafeXml.h"

namespace quillmere
{
namespace
{
using Pointer = juce::String::CharPointerType;

bool startsWith (Pointer p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (*p != (juce::juce_wchar) *prefix)
            return false;

    return true;
}

bool startsWithIgnoringCase (Pointer p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (juce::CharacterFunctions::toUpperCase (*p) != juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) *prefix))
            return false;

    return true;
}

// Skips to just after `terminator`; false when the text ends first.
bool skipPast (Pointer& p, const char* terminator)
{
    const auto length = (int) std::strlen (terminator);

    while (! p.isEmpty())
    {
        if (p.compareUpTo (juce::CharPointer_ASCII (terminator), length) == 0)
        {
            p += length;
            return true;
        }

        ++p;
    }

    return false;
}

// The framework's own rule for the characters of tag and attribute names.
bool isNameCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

bool skipName (Pointer& p)
{
    if (! isNameCharacter (*p))
        return false;

    while (isNameCharacter (*p))
        ++p;

    return true;
}

void skipWhiteSpace (Pointer& p)
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
}

// After an '&': only the five predefined entities and well-formed character references. The
// framework looks any other name up in the DTD and scans the rest of the text for its ';' each
// time, which makes a text of many '&' take minutes.
bool skipReference (Pointer& p)
{
    for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        if (startsWith (p, name))
        {
            p += (int) std::strlen (name);
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const bool hex = *p == 'x' || *p == 'X';

    if (hex)
        ++p;

    int digits = 0;

    while (hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : juce::CharacterFunctions::isDigit (*p))
    {
        ++p;
        ++digits;
    }

    if (digits == 0 || digits > 8 || *p != ';')
        return false;

    ++p;
    return true;
}

// A start tag after its '<': name, then name="value" pairs, then '>' or '/>'.
bool skipStartTag (Pointer& p, bool& selfClosing)
{
    if (! skipName (p))
        return false;

    for (;;)
    {
        const bool spaced = juce::CharacterFunctions::isWhitespace (*p);
        skipWhiteSpace (p);

        if (*p == '>')
        {
            ++p;
            selfClosing = false;
            return true;
        }

        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            selfClosing = true;
            return true;
        }

        if (! spaced || ! skipName (p))
            return false;

        skipWhiteSpace (p);

        if (*p != '=')
            return false;

        ++p;
        skipWhiteSpace (p);

        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        ++p;

        while (*p != quote)
        {
            if (p.isEmpty() || *p == '<')
                return false;

            if (*p == '&')
            {
                ++p;

                if (! skipReference (p))
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
    }
}

// Walks the whole text once with a strict grammar, a subset of what the framework's parser reads,
// so that the two can never disagree about where markup begins and ends: every element the parser
// will build is counted. Comments, CDATA and processing instructions are skipped whole; any other
// declaration is refused.
bool markupIsAcceptable (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p == '&')
        {
            ++p;

            if (! skipReference (p))
                return false;

            continue;
        }

        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWithIgnoringCase (p, "<!DOCTYPE") || startsWithIgnoringCase (p, "<!ENTITY"))
            return false;

        if (startsWith (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return false;

            continue;
        }

        if (startsWith (p, "<![CDATA["))
        {
            if (! skipPast (p, "]]>"))
                return false;

            continue;
        }

        if (startsWith (p, "<?"))
        {
            if (! skipPast (p, "?>"))
                return false;

            continue;
        }

        ++p;

        if (*p == '/')
        {
            ++p;

            if (! skipName (p))
                return false;

            skipWhiteSpace (p);

            if (*p != '>' || --depth < 0)
                return false;

            ++p;
            continue;
        }

        bool selfClosing = false;

        if (! skipStartTag (p, selfClosing))
            return false;

        if (! selfClosing && ++depth > xml::maximumDepth)
            return false;
    }

    return true;
}
} // namespace

bool isAcceptableXmlText (const juce::String& text)
{
    return text.getNumBytesAsUTF8() <= xml::maximumTextBytes && markupIsAcceptable (text);
}

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text)
{
    if (! isAcceptableXmlText (text))
        return nullptr;

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool decodeXmlBytes (const void* data, size_t size, juce::String& text)
{
    text = {};

    if (data == nullptr || size == 0 || size > xml::maximumTextBytes)
        return false;

    auto bytes = static_cast<const char*> (data);

    // UTF-16 with its byte-order mark, as text editors save "Unicode" files.
    if (size >= 2 && (((juce::uint8) bytes[0] == 0xff && (juce::uint8) bytes[1] == 0xfe)
                      || ((juce::uint8) bytes[0] == 0xfe && (juce::uint8) bytes[1] == 0xff)))
    {
        text = juce::String::createStringFromData (bytes, (int) size);
        return text.isNotEmpty();
    }

    // A byte-order mark is not part of the text.
    if (size >= 3 && (juce::uint8) bytes[0] == 0xef && (juce::uint8) bytes[1] == 0xbb && (juce::uint8) bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    const auto length = (int) (std::find (bytes, bytes + size, '\0') - bytes);

    // Malformed UTF-8 is refused: the framework's decoder reads past the end of a cut sequence.
    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (bytes, length))
        return false;

    text = juce::String::fromUTF8 (bytes, length);
    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size)
{
    juce::String text;
    return decodeXmlBytes (data, size, text) ? parseXmlText (text) : nullptr;
}

std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > (juce::int64) xml::maximumTextBytes)
        return nullptr;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return nullptr;

    juce::MemoryBlock bytes;

    // The file may grow between the size check and the read: read one byte past the bound.
    if (stream.readIntoMemoryBlock (bytes, (ssize_t) xml::maximumTextBytes + 1) > xml::maximumTextBytes)
        return nullptr;

    return parseXmlBytes (bytes.getData(), bytes.getSize());
}
} // namespace quillmere
