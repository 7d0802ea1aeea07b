/*
 * Runs openInSystemProgram against a FakeXdgOpen, so the tests can tell whether a program was
 * started and which arguments reached it. An accepted target must arrive unchanged as one
 * argument; a refused one must return false and start nothing.
 */
#include "platform/SystemOpener.h"
#include "tests/support/FakeXdgOpen.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

using quillmere::platform::openInSystemProgram;

TEST (SystemOpener, HandsTheTargetOverAsOneArgumentWithoutAShell)
{
    quillmere::test::FakeXdgOpen opener;
    const auto marker = opener.getFolder().getChildFile ("ran");
    const auto touch = "touch '" + marker.getFullPathName() + "'";
    // The slashes in the marker's path split this name into nested folders, which createDirectory
    // makes along with their parents.
    const auto oddFolder = opener.getFolder().getChildFile ("Presets $(" + touch.replace ("'", "") + ") `x` \"q\"");
    ASSERT_TRUE (oddFolder.createDirectory());

    const juce::StringArray targets {
        "https://example.invalid/a b?q=$(" + touch + ")&x=\"y\"&z='w';" + touch + " `" + touch + "` | " + touch,
        oddFolder.getFullPathName(),
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.toStdString());
        opener.forget();

        ASSERT_TRUE (openInSystemProgram (target));
        EXPECT_EQ (opener.waitForArguments(), juce::StringArray (target));
        // Only a shell that ran the embedded touch command would create this file.
        EXPECT_FALSE (marker.exists());
    }

    // Nothing is left to reap: the opener's own child has been waited for and the program it
    // started belongs to init.
    int status = 0;
    // With WNOHANG, 0 would mean a child still running and a positive result one just reaped; only
    // -1 with ECHILD means no children remain.
    EXPECT_EQ (waitpid (-1, &status, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST (SystemOpener, RefusesEverythingButExistingFoldersAndSecureAddresses)
{
    quillmere::test::FakeXdgOpen opener;
    const auto file = opener.getFolder().getChildFile ("file.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));

    const juce::StringArray refused {
        "",
        "http://example.invalid/",
        "https://",
        "https:///etc",
        "file:///tmp",
        "javascript:alert(1)",
        "-https://example.invalid/",
        " https://example.invalid/",
        "relative/folder",
        opener.getFolder().getChildFile ("missing").getFullPathName(),
        file.getFullPathName(),
    };

    for (const auto& target : refused)
    {
        SCOPED_TRACE (target.toStdString());
        EXPECT_FALSE (openInSystemProgram (target));
    }

    // One check after the loop covers every refused target. The accepted address that follows
    // shows that the scheme's case is ignored and that the fake does record a run.
    EXPECT_FALSE (opener.wasRun());
    EXPECT_TRUE (openInSystemProgram ("HTTPS://example.invalid/"));
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray ("HTTPS://example.invalid/"));
}

TEST (SystemOpener, FailsWhenTheSystemHasNoOpener)
{
    quillmere::test::FakeXdgOpen opener;
    const auto previous = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", opener.getFolder().getChildFile ("nowhere").getFullPathName().toRawUTF8(), 1);
    // The target is an existing folder, so false here comes from the failed program lookup. PATH
    // belongs to the whole process and is put back for later tests.
    EXPECT_FALSE (openInSystemProgram (opener.getFolder().getFullPathName()));
    setenv ("PATH", previous.toRawUTF8(), 1);
}
