#include "formats/StateFormat.h"

#include "formats/SafeXml.h"

#include <algorithm>

namespace quillmere
{
namespace
{
// The framework's binary XML block: magic, little-endian text length, the text, one zero byte.
constexpr juce::uint32 stateBlockMagic = 0x21324356;
constexpr int stateBlockHeaderSize = 8;
} // namespace

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int size)
{
    if (data == nullptr || size <= stateBlockHeaderSize)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateBlockMagic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return nullptr;

    return parseXmlBytes (bytes + stateBlockHeaderSize, (size_t) std::min (length, size - stateBlockHeaderSize));
}
} // namespace quillmere
