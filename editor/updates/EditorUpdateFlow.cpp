// The editor's update flow: the automatic check after opening, the manual check from the settings
// menu, the answer stored in Settings.xml and shown in the keyboard panel's notice or a message box.

#include "editor/QuillmereSynthAudioProcessorEditor.h"

#include "editor/keyboard/QuillmereKeyboardPanel.h"
#include "editor/look/MessageBoxes.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "presets/UserData.h"
#include "updates/Checker.h"
#include "updates/UpdateFlow.h"

namespace
{
using namespace quillmere::updates;

UpdateFlow userSettingsFlow()
{
    return UpdateFlow ({ [] (const char* key, const juce::String& defaultValue) { return quillmere::readSetting (key, defaultValue); },
                         [] (const SettingsChanges& changes) { quillmere::writeSettings (changes); } });
}
} // namespace

void QuillmereSynthAudioProcessorEditor::scheduleAutomaticUpdateCheck()
{
    if (! userSettingsFlow().isAutomaticCheckDue (currentTimeMs()))
        return;

    juce::Timer::callAfterDelay (automaticCheckDelayMs, [editor = juce::Component::SafePointer<QuillmereSynthAudioProcessorEditor> (this)]
    {
        if (editor != nullptr)
            editor->checkForUpdates (false);
    });
}

void QuillmereSynthAudioProcessorEditor::checkForUpdates (bool manual)
{
    // Programs without the plug-in's entry points give their processors no checker unless a test
    // hands one in.
    const auto& checker = synthProcessor.updateChecker;
    if (checker == nullptr)
        return;

    checker->checkAsync ([editor = juce::Component::SafePointer<QuillmereSynthAudioProcessorEditor> (this), manual] (bool ok, const Release& release)
    {
        handleUpdateCheckResult (editor, manual, ok, release);
    });
}

void QuillmereSynthAudioProcessorEditor::handleUpdateCheckResult (juce::Component::SafePointer<QuillmereSynthAudioProcessorEditor> editor,
                                                                  bool manual, bool ok, const Release& release)
{
    const auto flow = userSettingsFlow();

    // Stored even when the editor has gone: the answer holds for every editor and instance.
    flow.storeResult (ok, release, currentTimeMs());

    if (editor == nullptr)
        return;

    switch (flow.getOutcome (ok, release, manual))
    {
        case CheckOutcome::showNotice:
            if (editor->keyboardPanel != nullptr)
                editor->keyboardPanel->updateNotice.showRelease (release);
            break;

        case CheckOutcome::latestVersionBox:
            quillmere::showMessageBox (quillmere::UserMessage::information (getMessageBoxTitle(), getLatestVersionMessage()), editor);
            break;

        case CheckOutcome::unreachableBox:
            quillmere::showMessageBox (quillmere::UserMessage::information (getMessageBoxTitle(), getUnreachableMessage()), editor);
            break;

        case CheckOutcome::nothing:
            break;
    }
}

void QuillmereSynthAudioProcessorEditor::showCachedUpdateNotice()
{
    if (keyboardPanel == nullptr)
        return;

    if (const auto cached = userSettingsFlow().getCachedReleaseToShow())
        keyboardPanel->updateNotice.showRelease (*cached);
}

void QuillmereSynthAudioProcessorEditor::storeSkippedVersion (const juce::String& version)
{
    userSettingsFlow().storeSkippedVersion (version);
}
