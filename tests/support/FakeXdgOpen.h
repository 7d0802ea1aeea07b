#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace quillmere::test
{
// A stand-in "xdg-open" first on PATH while the object lives: it writes its argument count and
// every argument, NUL-terminated, to a record file, renamed into place so that a reader never
// sees half of it. Linux only.
class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        folder.createDirectory();
        const auto bin = folder.getChildFile ("bin");
        bin.createDirectory();

        const auto fake = bin.getChildFile ("xdg-open");
        const auto part = record.getFullPathName() + ".part";
        fake.replaceWithText ("#!/bin/sh\n"
                              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '"
                                  + part + "' && mv '" + part + "' '" + record.getFullPathName() + "'\n",
                              false, false, "\n");
        fake.setExecutePermission (true);

        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~FakeXdgOpen()
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // A scratch folder of the test's own, removed with the stand-in.
    const juce::File& getFolder() const noexcept { return folder; }

    bool wasRun() const { return record.existsAsFile(); }
    void forget() const { record.deleteFile(); }

    // The opener is detached from its caller: the record appears once the stand-in has run.
    // Empty when it has not run within a few seconds.
    juce::StringArray waitForArguments() const
    {
        for (int attempt = 0; attempt < 1000 && ! record.existsAsFile(); ++attempt)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        juce::MemoryBlock bytes;
        if (! record.loadFileAsData (bytes))
            return {};

        const auto* data = static_cast<const char*> (bytes.getData());
        const auto* end = data + bytes.getSize();
        const auto* newline = std::find (data, end, '\n');
        const auto count = juce::String (data, (size_t) (newline - data)).getIntValue();

        juce::StringArray arguments;
        for (const auto* start = newline + 1; start < end;)
        {
            const auto* stop = std::find (start, end, '\0');
            arguments.add (juce::String::fromUTF8 (start, (int) (stop - start)));
            start = stop + 1;
        }

        return arguments.size() == count ? arguments : juce::StringArray ("argument count " + juce::String (count));
    }

private:
    juce::File folder { juce::File::createTempFile ("opener") };
    juce::File record { folder.getChildFile ("record") };
    juce::String previousPath { juce::SystemStats::getEnvironmentVariable ("PATH", {}) };
};
} // namespace quillmere::test
