/*
 * Runs whole editors against an HTTP server on the local machine and checks when they ask for a
 * release, what they store and what the user sees. The fixture aims the processor's checker at
 * that server, collects message boxes in a vector and keeps the settings in a temporary folder. An
 * outcome can therefore show in the request count, the stored settings, the notice on the keyboard
 * panel or the boxes. Delays and answers take effect only while a case pumps messages. Cases about
 * manual checks or a cached release first store autoUpdateCheck as "0", so that no automatic
 * request disturbs the count or the outcome.
 */
#include "GuiTestSupport.h"

#include "editor/QuillmereSynthAudioProcessorEditor.h"
#include "editor/keyboard/QuillmereKeyboardPanel.h"
#include "editor/look/MessageBoxes.h"
#include "editor/main/QuillmereMainPanel.h"
#include "editor/main/SettingsMenu.h"
#include "engine/QuillmereSynthAudioProcessor.h"
#include "formats/SafeXml.h"
#include "presets/UserData.h"
#include "tests/updates/LocalHttpServer.h"
#include "updates/Checker.h"
#include "updates/UpdateFlow.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Editor = QuillmereSynthAudioProcessorEditor;
using quillmere::UserMessage;
using quillmere::test::HttpAnswer;
using quillmere::test::LocalHttpServer;
using quillmere::test::pumpMessages;
using quillmere::test::pumpUntil;
using quillmere::updates::Checker;

// Long enough for the 3-second delay and the request under a sanitizer.
constexpr int answerTimeoutMs = 20000;
// Past the automatic check's delay, for the cases where nothing may happen.
constexpr int beyondTheDelayMs = quillmere::updates::automaticCheckDelayMs + 800;

// The version is spliced into the JSON as it is, so it must not contain quotes or backslashes. For
// 1.1.0 the page and the windows address both carry the number, while the mac address is the same
// for every version. An empty version still gives well-formed JSON.
HttpAnswer releaseAnswer (const juce::String& version)
{
    HttpAnswer answer;
    answer.body = R"({"quillmere": {"version": ")" + version + R"(", "page": "https://velmarrow.example/releases/)" + version
                  + R"(", "mac": "https://velmarrow.example/Quillmere.dmg", "windows": "https://velmarrow.example/Quillmere-)"
                  + version + R"(.exe"}})";
    return answer;
}

// Every editor here asks a checker on the test's server on 127.0.0.1 (or on a closed port there).
class EditorUpdateFlowTest : public ::testing::Test
{
protected:
    EditorUpdateFlowTest()
    {
        quillmere::setMessageBoxHandlerForTests ([this] (const UserMessage& message) { boxes.push_back (message); });
        pointProcessorAt (processor, server.getBaseAddress());
    }

    // The handler holds a pointer to this fixture, so it is removed here, before the members and
    // with them the vector of boxes are destroyed.
    ~EditorUpdateFlowTest() override { quillmere::setMessageBoxHandlerForTests ({}); }

    static void pointProcessorAt (QuillmereSynthAudioProcessor& p, const juce::String& site)
    {
        // The cases do this before they create an editor, so no editor starts out with the checker
        // that the processor came with.
        p.updateChecker = std::make_shared<Checker> (site);
    }

    static void turnAutomaticChecksOff() { quillmere::writeSettings ({ { "autoUpdateCheck", "0" } }); }

    // The fallback tells a missing key from one stored with empty text, which a plain empty
    // default would hide.
    static juce::String setting (const char* key) { return quillmere::readSetting (key, "<none>"); }

    // The keys of Settings.xml in the order they stand.
    juce::StringArray storedKeys() const
    {
        // A missing or unreadable file gives an empty list. The comparisons with this list are
        // sensitive to order as well as content.
        juce::StringArray keys;
        if (const auto xml = quillmere::readXmlFile (userData.getSettingsFile()))
            for (int i = 0; i < xml->getNumAttributes(); ++i)
                keys.add (xml->getAttributeName (i));
        return keys;
    }

    // The notice belongs to the keyboard panel, which a skin change replaces, so ask again after a
    // rebuild instead of keeping the reference.
    static QuillmereUpdateNotice& noticeOf (Editor& editor) { return editor.getKeyboardPanel()->updateNotice; }

    // Takes the path of a chosen menu item by passing its id to the panel's handler, without
    // opening the menu.
    static void checkNow (Editor& editor) { editor.getMainPanel()->handleSettingsMenuResult (quillmere::settingsMenu::checkForUpdatesNow); }

    // Waits for the end of a check that is under way: the notice, a box or the stored time.
    bool waitForTheAnswer (Editor& editor, const juce::String& timeBefore)
    {
        // Whichever sign comes first ends the wait, so the others may still be on their way;
        // callers pump the pending messages before they check that something did not happen. A
        // notice that is already visible ends the wait at once. The result is false when the time
        // runs out.
        return pumpUntil ([&] { return noticeOf (editor).isVisible() || ! boxes.empty() || setting ("lastUpdateCheck") != timeBefore; },
                          answerTimeoutMs);
    }

    // Members are built in this order and destroyed in reverse, so the folder is in place before
    // the processor exists and goes only after the processor and the server are gone.
    quillmere::test::ScopedUserDataFolder userData;
    LocalHttpServer server { releaseAnswer ("1.1.0") };
    QuillmereSynthAudioProcessor processor;
    std::vector<UserMessage> boxes;
};
} // namespace

TEST_F (EditorUpdateFlowTest, FirstOpeningChecksAfterTheDelayStoresTheAnswerAndShowsTheNotice)
{
    const auto before = quillmere::updates::currentTimeMs();
    const auto editor = std::make_unique<Editor> (processor);

    // Nothing is asked while the editor opens.
    pumpMessages (quillmere::updates::automaticCheckDelayMs / 2);
    // Half the delay has passed at this point, so a request would mean that the editor does not
    // wait.
    EXPECT_EQ (server.getRequestCount(), 0);

    ASSERT_TRUE (pumpUntil ([&] { return noticeOf (*editor).isVisible(); }, answerTimeoutMs));
    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_EQ (noticeOf (*editor).getRelease().version, "1.1.0");
    EXPECT_TRUE (boxes.empty());

    // The comparison fixes the order of the keys too: the time of the check comes first, then the
    // four parts of the release.
    EXPECT_EQ (storedKeys(), juce::StringArray ({ "lastUpdateCheck", "latestVersion", "latestPage", "latestMac", "latestWindows" }));
    const auto stored = setting ("lastUpdateCheck").getLargeIntValue();
    // The stored time must lie between the moment before the editor was made and now, which shows
    // that it is in the same milliseconds as currentTimeMs.
    EXPECT_GE (stored, before);
    EXPECT_LE (stored, quillmere::updates::currentTimeMs());
    EXPECT_EQ (setting ("latestVersion"), "1.1.0");
    EXPECT_EQ (setting ("latestPage"), "https://velmarrow.example/releases/1.1.0");
    EXPECT_EQ (setting ("latestMac"), "https://velmarrow.example/Quillmere.dmg");
    EXPECT_EQ (setting ("latestWindows"), "https://velmarrow.example/Quillmere-1.1.0.exe");

    // The answer holds back the next editor's automatic check.
    const auto second = std::make_unique<Editor> (processor);
    pumpMessages (beyondTheDelayMs);
    // The first editor is still open during this wait, so the unchanged count shows that neither
    // of the two asks again.
    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST_F (EditorUpdateFlowTest, NoAutomaticCheckWhenTurnedOffOrRecent)
{
    struct Case
    {
        const char* name;
        quillmere::SettingsChanges settings;
    };

    const auto now = quillmere::updates::currentTimeMs();
    // Each case leaves a single reason not to ask: the first has no earlier check on record, and
    // the second is switched on but was checked 3,600,000 ms ago, which is one hour.
    const Case cases[] = {
        { "turned off, never checked", { { "autoUpdateCheck", "0" } } },
        { "on, checked an hour ago", { { "autoUpdateCheck", "1" }, { "lastUpdateCheck", juce::String (now - 3'600'000) } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file is kept between the rounds, so the second case has to store "1" to replace the
        // "0" of the first.
        quillmere::writeSettings (c.settings);

        const auto editor = std::make_unique<Editor> (processor);
        pumpMessages (beyondTheDelayMs);
        EXPECT_EQ (server.getRequestCount(), 0);
        EXPECT_FALSE (noticeOf (*editor).isVisible());
    }
}

TEST_F (EditorUpdateFlowTest, AnAutomaticCheckHidesTheSkippedVersionAndAnEditorClosedInTimeAsksNothing)
{
    quillmere::writeSettings ({ { "skippedVersion", "1.1.0" } });

    // Closed within the delay: no request at all.
    std::make_unique<Editor> (processor).reset();
    // Waiting past the delay shows that the pending check went away with its editor and does not
    // fire later.
    pumpMessages (beyondTheDelayMs);
    EXPECT_EQ (server.getRequestCount(), 0);

    const auto editor = std::make_unique<Editor> (processor);
    ASSERT_TRUE (waitForTheAnswer (*editor, "<none>"));
    // The time may be stored before a notice would appear, so the queue is emptied first to give a
    // wrong notice its chance to show.
    quillmere::test::pumpPendingMessages();
    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_FALSE (noticeOf (*editor).isVisible());
    EXPECT_TRUE (boxes.empty());
    EXPECT_EQ (setting ("latestVersion"), "1.1.0"); // stored all the same
    EXPECT_EQ (setting ("skippedVersion"), "1.1.0");
}

TEST_F (EditorUpdateFlowTest, ManualCheckShowsTheNoticeOrSaysWhatItFound)
{
    struct Case
    {
        const char* name;
        juce::String answeredVersion; // empty: nothing listens
        juce::String skipped;
        bool notice;
        juce::String boxText;
    };

    // Versions are compared number by number: as plain text 1.0.10 would sort before 1.0.8, but 10
    // is greater than 8. An equal or older answer leads to a box and no notice.
    const Case cases[] = {
        { "newer", "1.1.0", "", true, "" },
        { "newer, skipped: a manual check still shows it", "1.1.0", "1.1.0", true, "" },
        { "1.0.10 is newer than 1.0.8", "1.0.10", "", true, "" },
        { "the same version", "1.0.8", "", false, "Quillmere 1.0.8 is the latest version." },
        { "an older version", "1.0.7", "", false, "Quillmere 1.0.8 is the latest version." },
        { "no server", "", "", false,
          juce::String ("Couldn't reach ") + QUILLMERE_WEBSITE_NAME + ". Check your internet connection and try again." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A release cached by the round before would show its notice at once, and its stored time
        // would end the wait too early. The automatic check is turned off after the deletion,
        // which would otherwise wipe that setting as well.
        userData.getSettingsFile().deleteFile();
        turnAutomaticChecksOff();
        if (c.skipped.isNotEmpty())
            quillmere::writeSettings ({ { "skippedVersion", c.skipped } });

        // An empty version stands for a server that cannot be reached: the address then names a
        // local port on which nothing listens.
        const auto site = c.answeredVersion.isNotEmpty() ? server.getBaseAddress()
                                                         : "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort());
        server.setAnswer (releaseAnswer (c.answeredVersion));
        pointProcessorAt (processor, site);
        boxes.clear();

        const auto editor = std::make_unique<Editor> (processor);
        // Taken after the editor has opened, so that a later difference can only come from the
        // check itself.
        const auto keysBefore = storedKeys();
        checkNow (*editor);
        ASSERT_TRUE (waitForTheAnswer (*editor, "<none>"));
        quillmere::test::pumpPendingMessages();

        EXPECT_EQ (noticeOf (*editor).isVisible(), c.notice);
        if (c.notice)
        {
            EXPECT_EQ (noticeOf (*editor).getRelease().version, c.answeredVersion);
        }

        if (c.boxText.isEmpty())
        {
            EXPECT_TRUE (boxes.empty());
        }
        else
        {
            // An assertion that ends the test, because the lines below read the first box.
            ASSERT_EQ (boxes.size(), 1u);
            EXPECT_EQ (boxes[0].title, "Quillmere updates");
            EXPECT_EQ (boxes[0].text, c.boxText);
            // The failure to reach the server is reported with the same icon as the good news.
            EXPECT_EQ (boxes[0].icon, UserMessage::Icon::information);
        }

        if (c.answeredVersion.isEmpty())
        {
            // A failure stores nothing.
            EXPECT_EQ (storedKeys(), keysBefore);
            EXPECT_EQ (setting ("lastUpdateCheck"), "<none>");
        }
        else
        {
            EXPECT_EQ (setting ("latestVersion"), c.answeredVersion);
            EXPECT_TRUE (setting ("lastUpdateCheck").containsOnly ("0123456789"));
        }
    }
}

TEST_F (EditorUpdateFlowTest, TheCachedNoticeShowsAfterARebuildAndInEveryEditorUnlessSkipped)
{
    turnAutomaticChecksOff();
    // A release as an earlier check would have left it, except that the windows address is plain
    // http, which the editor must drop while it keeps the rest.
    quillmere::writeSettings ({ { "latestVersion", "1.1.0" },
                                { "latestPage", "https://velmarrow.example/releases/1.1.0" },
                                { "latestMac", "" },
                                { "latestWindows", "http://velmarrow.example/unsafe.exe" } });

    const auto editor = std::make_unique<Editor> (processor);
    // No messages have been pumped yet, so the cached notice must already be there when the
    // editor's constructor returns.
    ASSERT_TRUE (noticeOf (*editor).isVisible());
    EXPECT_EQ (noticeOf (*editor).getRelease().version, "1.1.0");
    EXPECT_EQ (noticeOf (*editor).getRelease().windows, ""); // sanitised on the way in
    EXPECT_EQ (noticeOf (*editor).getBounds(), juce::Rectangle<int> (156, 5, 876, 25));
    EXPECT_EQ (noticeOf (*editor).getParentComponent(), editor->getKeyboardPanel());

    // The top row stays when the keyboard is hidden.
    editor->getKeyboardPanel()->getKeyboardToggleButton().triggerClick();
    // triggerClick only posts the click, so the toggle takes effect when the queue is pumped.
    quillmere::test::pumpPendingMessages();
    ASSERT_FALSE (editor->getKeyboardPanel()->isKeyboardVisible());
    EXPECT_TRUE (noticeOf (*editor).isVisible());
    EXPECT_EQ (noticeOf (*editor).getBounds(), juce::Rectangle<int> (156, 5, 876, 25));

    // A skin change rebuilds the panels: the new notice shows the cached release again.
    const auto* panelBefore = editor->getKeyboardPanel();
    editor->applySkinAndRebuild (2);
    // The panels may be replaced later through the queue, hence the wait. panelBefore is only
    // compared and must not be followed, as the old panel may be gone.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getKeyboardPanel() != panelBefore; }));
    EXPECT_TRUE (noticeOf (*editor).isVisible());

    // Another instance's editor shows it too.
    QuillmereSynthAudioProcessor otherProcessor;
    pointProcessorAt (otherProcessor, server.getBaseAddress());
    const auto other = std::make_unique<Editor> (otherProcessor);
    EXPECT_TRUE (noticeOf (*other).isVisible());

    // Closing the notice skips the version in every editor opened after.
    noticeOf (*other).getCloseButton().triggerClick();
    quillmere::test::pumpPendingMessages();
    EXPECT_FALSE (noticeOf (*other).isVisible());
    EXPECT_EQ (setting ("skippedVersion"), "1.1.0");
    // The temporary editor lives until the end of the full expression, so the reference to its
    // notice is still valid when visibility is asked.
    EXPECT_FALSE (noticeOf (*std::make_unique<Editor> (processor)).isVisible());
    // Everything above came from the stored settings; not one request was made.
    EXPECT_EQ (server.getRequestCount(), 0);
}

TEST_F (EditorUpdateFlowTest, AManualCheckOfASkippedVersionShowsItUntilTheEditorOpensAgain)
{
    turnAutomaticChecksOff();
    quillmere::writeSettings ({ { "skippedVersion", "1.1.0" } });

    {
        const auto editor = std::make_unique<Editor> (processor);
        checkNow (*editor);
        ASSERT_TRUE (pumpUntil ([&] { return noticeOf (*editor).isVisible(); }, answerTimeoutMs));
    }

    // The manual check has stored 1.1.0 as the latest version, so a release is there to show, and
    // only the skip, still on record, hides it.
    EXPECT_FALSE (noticeOf (*std::make_unique<Editor> (processor)).isVisible());
}

TEST_F (EditorUpdateFlowTest, AnEditorClosedBeforeTheAnswerStillStoresItAndShowsNothing)
{
    turnAutomaticChecksOff();
    // This is the running version, for which an open editor would bring up a box. The empty list
    // of boxes below therefore shows that the closed editor stays silent.
    server.setAnswer (releaseAnswer ("1.0.8"));

    auto editor = std::make_unique<Editor> (processor);
    checkNow (*editor);
    // The editor goes away right after the check was started, before any message is pumped, so the
    // answer must be stored without it.
    editor.reset();

    ASSERT_TRUE (pumpUntil ([] { return setting ("lastUpdateCheck") != "<none>"; }, answerTimeoutMs));
    quillmere::test::pumpPendingMessages();
    EXPECT_EQ (setting ("latestVersion"), "1.0.8");
    EXPECT_TRUE (boxes.empty());
    // autoUpdateCheck stands first because it was written before the check; the keys of the answer
    // follow it.
    EXPECT_EQ (storedKeys(),
               juce::StringArray ({ "autoUpdateCheck", "lastUpdateCheck", "latestVersion", "latestPage", "latestMac", "latestWindows" }));
}

TEST_F (EditorUpdateFlowTest, TheSettingsMenuTurnsAutomaticChecksOffAndOn)
{
    const auto editor = std::make_unique<Editor> (processor);
    auto& panel = *editor->getMainPanel();

    // Nothing is stored at first, which counts as on, so the first choice turns the checks off.
    panel.handleSettingsMenuResult (quillmere::settingsMenu::checkForUpdatesAutomatically);
    EXPECT_EQ (setting ("autoUpdateCheck"), "0");
    // A new flow over the same stored settings must see the change. No check is on record, so only
    // the switch can keep one from being due.
    EXPECT_FALSE (quillmere::updates::UpdateFlow ({ quillmere::readSetting, quillmere::writeSettings })
                      .isAutomaticCheckDue (quillmere::updates::currentTimeMs()));

    // Turning the checks on again stores "1" and does not remove the key.
    panel.handleSettingsMenuResult (quillmere::settingsMenu::checkForUpdatesAutomatically);
    EXPECT_EQ (setting ("autoUpdateCheck"), "1");
}
