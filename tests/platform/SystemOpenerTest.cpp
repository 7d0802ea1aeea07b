#include "platform/SystemOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

using quillmere::platform::openInSystemProgram;

namespace
{
// A stand-in "xdg-open" first on PATH: it writes its argument count and every argument,
// NUL-terminated, to a record file, then renames it into place so a reader never sees half of it.
class SystemOpener : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("opener");
        ASSERT_TRUE (folder.createDirectory());
        record = folder.getChildFile ("record");
        marker = folder.getChildFile ("ran");

        const auto bin = folder.getChildFile ("bin");
        ASSERT_TRUE (bin.createDirectory());
        const auto fake = bin.getChildFile ("xdg-open");
        ASSERT_TRUE (fake.replaceWithText ("#!/bin/sh\n"
                                           "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                                           + record.getFullPathName() + ".part' && mv '" + record.getFullPathName()
                                           + ".part' '" + record.getFullPathName() + "'\n",
                                           false, false, "\n"));
        ASSERT_TRUE (fake.setExecutePermission (true));

        previousPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // The opener is detached from the caller: the record appears when the stand-in has run.
    juce::StringArray waitForRecordedArguments() const
    {
        for (int attempt = 0; attempt < 1000 && ! record.existsAsFile(); ++attempt)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        juce::MemoryBlock bytes;
        if (! record.loadFileAsData (bytes))
            return {};

        juce::StringArray arguments;
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto* end = data + bytes.getSize();
        const auto* newline = std::find (data, end, '\n');
        const auto count = juce::String (data, (size_t) (newline - data)).getIntValue();

        for (const auto* start = newline + 1; start < end;)
        {
            const auto* stop = std::find (start, end, '\0');
            arguments.add (juce::String::fromUTF8 (start, (int) (stop - start)));
            start = stop + 1;
        }

        EXPECT_EQ (count, arguments.size());
        return arguments;
    }

    juce::File folder, record, marker;
    juce::String previousPath;
};
} // namespace

TEST_F (SystemOpener, HandsTheTargetOverAsOneArgumentWithoutAShell)
{
    const auto touch = "touch '" + marker.getFullPathName() + "'";
    const auto oddFolder = folder.getChildFile ("Presets $(" + touch.replace ("'", "") + ") `x`");
    ASSERT_TRUE (oddFolder.createDirectory());

    const juce::StringArray targets {
        "https://example.invalid/a b?q=$(" + touch + ")&x=\"y\"&z='w';" + touch + " `" + touch + "`",
        oddFolder.getFullPathName(),
    };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.toStdString());
        record.deleteFile();

        ASSERT_TRUE (openInSystemProgram (target));
        EXPECT_EQ (waitForRecordedArguments(), juce::StringArray (target));
        EXPECT_FALSE (marker.exists());
    }

    // Nothing is left to reap: the opener's own child has been waited for and the program it
    // started belongs to init.
    int status = 0;
    EXPECT_EQ (waitpid (-1, &status, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST_F (SystemOpener, RefusesEverythingButExistingFoldersAndSecureAddresses)
{
    const auto file = folder.getChildFile ("file.txt");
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
        folder.getChildFile ("missing").getFullPathName(),
        file.getFullPathName(),
    };

    for (const auto& target : refused)
    {
        SCOPED_TRACE (target.toStdString());
        EXPECT_FALSE (openInSystemProgram (target));
    }

    EXPECT_TRUE (openInSystemProgram ("HTTPS://example.invalid/"));
    EXPECT_EQ (waitForRecordedArguments(), juce::StringArray ("HTTPS://example.invalid/"));
}

TEST_F (SystemOpener, FailsWhenTheSystemHasNoOpener)
{
    setenv ("PATH", folder.getChildFile ("nowhere").getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE (openInSystemProgram (folder.getFullPathName()));
}
