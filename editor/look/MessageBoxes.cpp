/*
 * Routes a message either to the installed test function or to a framework alert window. The
 * window is asynchronous, so the caller goes on before the user has answered.
 */
#include "editor/look/MessageBoxes.h"

namespace quillmere
{
namespace
{
// A local static exists from its first use, whichever caller comes first, and the returned
// reference lets the setter replace it. There is no lock, hence the message-thread rule.
std::function<void (const UserMessage&)>& handlerForTests()
{
    static std::function<void (const UserMessage&)> handler;
    return handler;
}

juce::MessageBoxIconType iconTypeOf (UserMessage::Icon icon)
{
    switch (icon)
    {
        case UserMessage::Icon::warning: return juce::MessageBoxIconType::WarningIcon;
        case UserMessage::Icon::information: return juce::MessageBoxIconType::InfoIcon;
        case UserMessage::Icon::none: break;
    }

    return juce::MessageBoxIconType::NoIcon;
}
} // namespace

void showMessageBox (const UserMessage& message, juce::Component* associatedComponent)
{
    if (message.isEmpty())
        return;

    if (const auto& handler = handlerForTests())
    {
        // Called through a reference to the stored function, so a handler must not replace itself
        // while it runs.
        handler (message);
        return;
    }

    // The null callback means that nobody is told when the box closes.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (iconTypeOf (message.icon))
                                      .withTitle (message.title)
                                      .withMessage (message.text)
                                      .withButton ("OK")
                                      .withAssociatedComponent (associatedComponent),
                                  nullptr);
}

void setMessageBoxHandlerForTests (std::function<void (const UserMessage&)> handler)
{
    handlerForTests() = std::move (handler);
}
} // namespace quillmere
