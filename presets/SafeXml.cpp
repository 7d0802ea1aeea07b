#include "presets/SafeXml.h"

namespace quillmere
{
namespace
{
bool startsWithIgnoringCase (juce::String::CharPointerType p, const char* prefix)
{
    for (; *prefix != 0; ++prefix, ++p)
        if (juce::CharacterFunctions::toUpperCase (*p) != juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) *prefix))
            return false;

    return true;
}

// Skips to just after `terminator`; false when the text ends first.
bool skipPast (juce::String::CharPointerType& p, const char* terminator)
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

// Walks the markup once, tracking the element depth. Text content and attribute values are skipped,
// so a '<' can only start markup; quotes inside a tag are followed so that a '>' or '/' in an
// attribute value does not end the tag.
bool markupIsAcceptable (const juce::String& text)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (startsWithIgnoringCase (p, "<!DOCTYPE") || startsWithIgnoringCase (p, "<!ENTITY"))
            return false;

        if (startsWithIgnoringCase (p, "<!--"))
        {
            if (! skipPast (p, "-->"))
                return false;

            continue;
        }

        if (startsWithIgnoringCase (p, "<![CDATA["))
        {
            if (! skipPast (p, "]]>"))
                return false;

            continue;
        }

        if (p[1] == '?')
        {
            if (! skipPast (p, "?>"))
                return false;

            continue;
        }

        if (p[1] == '!')
            return false; // no other declaration belongs in our formats

        const bool closing = p[1] == '/';
        ++p;

        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;

        for (;;)
        {
            if (p.isEmpty())
                return false;

            const auto c = *p;
            ++p;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }

            previous = c;
        }

        if (closing)
            --depth;
        else if (previous != '/' && ++depth > xml::maximumDepth)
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

std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > xml::maximumTextBytes)
        return nullptr;

    auto bytes = static_cast<const char*> (data);

    // A byte-order mark is not part of the text.
    if (size >= 3 && (juce::uint8) bytes[0] == 0xef && (juce::uint8) bytes[1] == 0xbb && (juce::uint8) bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    const auto length = (int) (std::find (bytes, bytes + size, '\0') - bytes);

    // Malformed UTF-8 is refused: the framework's decoder reads past the end of a cut sequence.
    if (length == 0 || ! juce::CharPointer_UTF8::isValidString (bytes, length))
        return nullptr;

    return parseXmlText (juce::String::fromUTF8 (bytes, length));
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
