#pragma once

#include "presets/UserData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_MAC
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace quillmere::test
{
// Every test of the preset library runs against a user data folder of its own inside a fresh
// temporary folder, so no test sees another's files or a real user's.
class UserDataTest : public ::testing::Test
{
protected:
    juce::File root;
    juce::File userData;

    void SetUp() override
    {
        // Unique across the test processes that CTest runs side by side.
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmere-presets-test-" + juce::Uuid().toString());
        ASSERT_TRUE (root.createDirectory().wasOk());
        userData = root.getChildFile ("Velmarrow").getChildFile ("Quillmere");
        setUserDataFolderForTests (userData);
    }

    void TearDown() override
    {
        setUserDataFolderForTests ({});
        makeWritableRecursively (root);
        root.deleteRecursively();
    }

    juce::File presets() const { return userData.getChildFile ("Presets"); }

    static void makeWritableRecursively (const juce::File& folder)
    {
        folder.setReadOnly (false, true);
    }
};

inline juce::String escaped (const juce::String& text)
{
    return text.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;").replace (">", "&gt;");
}

// A preset text in the factory form (CR LF line ends) with the given PARAM elements.
inline juce::String makePresetText (const juce::String& name, const juce::String& category,
                                    const juce::String& parameters = "<PARAM id=\"master_output\" value=\"-3.0\"/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUILLMERE_PRESET formatVersion=\"1\" name=\"" + escaped (name)
           + "\" category=\"" + escaped (category) + "\">\r\n  <PARAMETERS>\r\n    " + parameters
           + "\r\n  </PARAMETERS>\r\n</QUILLMERE_PRESET>\r\n";
}

inline juce::File writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

inline juce::File writePreset (const juce::File& folder, const juce::String& fileName, const juce::String& name,
                               const juce::String& category = "Bass")
{
    return writeFile (folder.getChildFile (fileName), makePresetText (name, category));
}

#if JUCE_LINUX || JUCE_MAC
// While alive, no file of this process can grow past the given size: a full disk that even the
// super-user meets.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};

#endif

// Why a folder made read-only would not refuse writes here, or empty when it would: the super-user
// writes into it anyway, and Windows ignores the read-only attribute of folders.
inline juce::String whyReadOnlyFoldersAcceptWrites ([[maybe_unused]] const juce::File& scratch)
{
#if JUCE_WINDOWS
    return "Windows ignores the read-only attribute of a folder";
#else
    const auto folder = scratch.getChildFile ("probe");
    folder.createDirectory();
    folder.setReadOnly (true);
    const bool refused = ! folder.getChildFile ("x").create().wasOk();
    folder.setReadOnly (false);
    folder.deleteRecursively();
    return refused ? juce::String() : juce::String ("this user can write into read-only folders");
#endif
}
} // namespace quillmere::test
