#pragma once

#include "engine/QuillmereSynthAudioProcessor.h"

#include <vector>

namespace quillmere::test
{
// Records what a host sees of parameter edits: the begin and end of each gesture and every value
// in between, in order, by parameter id and in the parameter's own units.
class GestureRecorder : private juce::AudioProcessorListener
{
public:
    explicit GestureRecorder (QuillmereSynthAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    struct Event
    {
        enum class Kind
        {
            begin,
            change,
            end
        };

        Kind kind;
        juce::String id;
        float value = 0.0f;
    };

    std::vector<Event> events;

    // The ids whose gestures began, in order.
    juce::StringArray gestureIds() const
    {
        juce::StringArray ids;
        for (const auto& event : events)
            if (event.kind == Event::Kind::begin)
                ids.add (event.id);
        return ids;
    }

    // Every change lies inside a gesture of its own parameter.
    bool everyChangeIsInsideItsGesture() const
    {
        juce::String open;
        for (const auto& event : events)
        {
            if (event.kind == Event::Kind::begin && open.isNotEmpty())
                return false;
            if (event.kind == Event::Kind::change && event.id != open)
                return false;
            if (event.kind == Event::Kind::end && event.id != open)
                return false;
            open = event.kind == Event::Kind::begin ? event.id : (event.kind == Event::Kind::end ? juce::String() : open);
        }
        return open.isEmpty();
    }

private:
    QuillmereSynthAudioProcessor& processor;

    juce::RangedAudioParameter* at (int index) const
    {
        return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override
    {
        if (auto* p = at (index))
            events.push_back ({ Event::Kind::change, p->paramID, p->convertFrom0to1 (newValue) });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (auto* p = at (index))
            events.push_back ({ Event::Kind::begin, p->paramID });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (auto* p = at (index))
            events.push_back ({ Event::Kind::end, p->paramID });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace quillmere::test
