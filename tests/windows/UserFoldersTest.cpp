// Checks the Windows platform layer against what Windows tells every program in its environment:
// APPDATA is the roaming application-data folder, USERPROFILE the profile folder.
// A plain program (mingw has no GoogleTest); exits non-zero on a failure.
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
} // namespace

int main()
{
    checkFolder (quillmere::platform::getApplicationDataFolder(), "APPDATA");
    checkFolder (quillmere::platform::getUserProfileFolder(), "USERPROFILE");

    std::cout << (failures == 0 ? "user folders: all checks passed" : "user folders: failures") << std::endl;
    return failures == 0 ? 0 : 1;
}
