#pragma once

#include <juce_core/juce_core.h>

namespace quillmere
{
// What an operation of the preset library must tell the user. The editor shows it in an
// asynchronous message box with one "OK" button; an empty text means there is nothing to show.
struct UserMessage
{
    enum class Icon
    {
        none,
        warning,
        information
    };

    Icon icon = Icon::none;
    juce::String title;
    juce::String text;

    bool isEmpty() const noexcept { return text.isEmpty(); }

    static UserMessage warning (const juce::String& title, const juce::String& text) { return { Icon::warning, title, text }; }
    static UserMessage information (const juce::String& title, const juce::String& text) { return { Icon::information, title, text }; }
    static UserMessage preset (const juce::String& text) { return warning ("Quillmere Preset", text); }
};
} // namespace quillmere
