// Checks the Windows platform layer: the user folders against what Windows tells every program in
// its environment, and what the opener refuses.
// APPDATA is the roaming application-data folder, USERPROFILE the profile folder.
// A plain program (mingw has no GoogleTest); exits non-zero on a failure.
#include "platform/SystemOpener.h"
#include "platform/UserFolders.h"

#include <iostream>

namespace
{
int failures = 0;

void checkFolder (const juce::File& actual, const char* variable)
{
    const auto expected = juce::SystemStats::getEnvironmentVariable (variable, {});

    if (expected.isEmpty() || actual != juce::File (expected) || ! actual.isDirectory())
    {
        ++failures;
        std::cout << "FAILED: folder of " << variable << ": expected \"" << expected << "\", got \""
                  << actual.getFullPathName() << "\"" << std::endl;
    }
}

// What the opener refuses never reaches ShellExecuteW, so nothing is started here.
void checkRefused (const juce::String& target)
{
    if (quillmere::platform::openInSystemProgram (target))
    {
        ++failures;
        std::cout << "FAILED: the opener took \"" << target << "\"" << std::endl;
    }
}
} // namespace

int main()
{
    checkFolder (quillmere::platform::getApplicationDataFolder(), "APPDATA");
    checkFolder (quillmere::platform::getUserProfileFolder(), "USERPROFILE");

    const auto missing = quillmere::platform::getUserProfileFolder().getChildFile ("no such folder $(x)");
    for (const auto& target : { juce::String ("http://example.invalid/"), juce::String ("file:///C:/"),
                                juce::String ("relative\\folder"), missing.getFullPathName(), juce::String() })
        checkRefused (target);

    std::cout << (failures == 0 ? "platform layer: all checks passed" : "platform layer: failures") << std::endl;
    return failures == 0 ? 0 : 1;
}
