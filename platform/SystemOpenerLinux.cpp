#include "platform/SystemOpener.h"

#include <cerrno>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillmere::platform
{
namespace
{
// The program is looked up before forking: between fork and exec only async-signal-safe calls are
// allowed, and a PATH search is not one.
std::string findOnPath (const char* program)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/local/bin:/usr/bin:/bin");

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (program).getFullPathName().toStdString();

        if (access (candidate.c_str(), X_OK) == 0)
            return candidate;
    }

    return {};
}
} // namespace

bool openInSystemProgram (const juce::String& folderOrAddress)
{
    if (! isOpenableTarget (folderOrAddress))
        return false;

    const auto opener = findOnPath ("xdg-open");

    if (opener.empty())
        return false;

    std::string programName ("xdg-open");
    std::string target = folderOrAddress.toStdString();
    char* arguments[] = { programName.data(), target.data(), nullptr };

    const pid_t child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        // The middle process exits at once, so the opener becomes a child of init, which reaps it,
        // and the caller waits only for this short step.
        const pid_t opening = fork();

        if (opening == 0)
        {
            execve (opener.c_str(), arguments, environ);
            _exit (127);
        }

        _exit (opening < 0 ? 1 : 0);
    }

    int status = 0;

    while (waitpid (child, &status, 0) < 0)
    {
        // A process that ignores SIGCHLD has its children reaped for it.
        if (errno == ECHILD)
            return true;

        if (errno != EINTR)
            return false;
    }

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace quillmere::platform
