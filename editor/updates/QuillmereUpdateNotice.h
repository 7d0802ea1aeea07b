#pragma once

#include "editor/look/QuillmereLookAndFeel.h"
#include "updates/Release.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The banner in the keyboard panel's top row that announces a newer release: a title with the
// version, one line of text, and DOWNLOAD, WHAT'S NEW and a close button that skips the version.
// Hidden until showRelease.
class QuillmereUpdateNotice : public juce::Component
{
public:
    QuillmereUpdateNotice();
    ~QuillmereUpdateNotice() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Keeps a copy of the release, shows the banner and lays it out.
    void showRelease (const quillmere::updates::Release& releaseToShow);

    // The buttons' actions. Both addresses fall back to the maker's home page.
    void openDownload();
    void openReleasePage();
    void skipThisVersion();

    // Called with the version when the user closes the banner.
    std::function<void (const juce::String&)> onSkipVersion;

    // For tests and screenshots.
    const quillmere::updates::Release& getRelease() const noexcept { return release; }
    juce::TextButton& getDownloadButton() noexcept { return downloadButton; }
    juce::TextButton& getWhatsNewButton() noexcept { return whatsNewButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::String getTitleText() const;
    static juce::String getSecondLineText();

private:
    QuillmereLookAndFeel lookAndFeel;
    quillmere::updates::Release release;
    juce::TextButton downloadButton { "DOWNLOAD" };
    juce::TextButton whatsNewButton { "WHAT'S NEW" };
    juce::TextButton closeButton { "X" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmereUpdateNotice)
};
