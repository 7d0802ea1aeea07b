#include "engine/ParameterBinding.h"

namespace quillmere
{
RawParameter ParameterBinding::bind (const juce::String& id)
{
    // Each id is bound once: the readers share what the binding hands out.
    jassert (! boundIds.contains (id));
    auto* parameter = parameters.getParameter (id);

    if (parameter == nullptr)
    {
        // An id the layout does not have: a misspelt id would otherwise leave a dead control.
        jassertfalse;
        missingIds.add (id);
        return {};
    }

    boundIds.add (id);
    return { parameters.getRawParameterValue (id), parameter->convertFrom0to1 (parameter->getDefaultValue()) };
}
} // namespace quillmere
