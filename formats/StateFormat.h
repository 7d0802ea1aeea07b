#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The instrument's saved state as a host stores it: the framework's binary XML block.
namespace quillmere
{
// The element of a state block, or null when the block is not one or its text is refused by the
// hardened reader. A length larger than the data is cut to the data.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int size);
} // namespace quillmere
