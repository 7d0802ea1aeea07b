#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one reader for every XML text that comes from outside the program: preset files, packs,
// favourites, settings and saved instrument states. The framework's XML parser expands DTD entities
// (a short self-referencing entity exhausts memory), follows a DOCTYPE's SYSTEM path to another file
// and recurses once per nesting level, so the text is screened before it is parsed: it is bounded in
// size, may hold no DOCTYPE or ENTITY declaration, and may nest only as deep as our formats need.
// Parsing always happens from the text, never from a file. Null means refused or unreadable.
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

// UTF-8 bytes, with or without a byte-order mark; a zero byte ends the text. Malformed UTF-8 is
// refused.
std::unique_ptr<juce::XmlElement> parseXmlBytes (const void* data, size_t size);

// Reads at most maximumTextBytes; a larger file is refused without being read whole.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file);

// True when the text passes the screening (size, declarations, nesting); exposed for tests.
bool isAcceptableXmlText (const juce::String& text);
} // namespace quillmere
