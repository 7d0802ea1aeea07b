#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one reader for every XML text that comes from outside the program: preset files, packs,
// favourites, settings and saved instrument states. The framework's XML parser expands DTD entities
// (a short self-referencing entity exhausts memory), follows a DOCTYPE's SYSTEM path to another file,
// recurses once per nesting level and rescans the text for every unknown entity, so the text is
// screened before it is parsed: it is bounded in size, holds no DOCTYPE or ENTITY declaration and no
// entity but the predefined ones and character references, follows a strict subset of the XML
// grammar (so that the screen and the parser agree on every element) and nests only as deep as our
// formats need. Parsing always happens from the text, never from a file. Null means refused.
namespace quillmere
{
namespace xml
{
// Preset files are about 15 KB; the bound leaves room for long names and foreign attributes.
constexpr size_t maximumTextBytes = 1024 * 1024;

// Our deepest format is root > PARAMETERS > PARAM.
constexpr int maximumDepth = 8;
} // namespace xml

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text);

// UTF-8 bytes, with or without a byte-order mark (a zero byte ends the text; malformed UTF-8 is
// refused), or UTF-16 with its byte-order mark.
std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size);

// The text of such bytes, decoded as parseXmlBytes decodes them (without a byte-order mark);
// false, with an empty text, when they are refused.
bool decodeXmlBytes (const void* data, size_t size, juce::String& text);

// Reads at most maximumTextBytes; a larger file is refused without being read whole.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file);

// True when the text passes the screening (size, declarations, nesting); exposed for tests.
bool isAcceptableXmlText (const juce::String& text);
} // namespace quillmere
