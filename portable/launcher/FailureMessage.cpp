#include "FailureMessage.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "PlayerStart.h"
#include "RuntimeEnvironment.h"

namespace pzm::launch {

namespace {

constexpr const char* kTitle = "Pazzelmoor Gift";

// The program's full path through PATH, or "".
std::string OnPath(const std::string& name, const std::string& path) {
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir.front() != '/') continue;
        const std::string file = dir + "/" + name;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0) return file;
    }
    return {};
}

}  // namespace

std::vector<std::vector<std::string>> MessageCommands(const std::string& text, const std::vector<std::string>& env) {
    if (FindVariable(env, "DISPLAY").value_or("").empty() && FindVariable(env, "WAYLAND_DISPLAY").value_or("").empty())
        return {};
    std::vector<std::vector<std::string>> candidates = {
        {"zenity", "--error", "--no-markup", "--title", kTitle, "--text", text},
        {"kdialog", "--title", kTitle, "--error", text},
        {"gxmessage", "-center", "-title", kTitle, text},
        {"xmessage", "-center", text},
        {"notify-send", "--urgency=critical", kTitle, text},
    };
    if (FindVariable(env, "XDG_CURRENT_DESKTOP").value_or("").find("KDE") != std::string::npos)
        std::swap(candidates[0], candidates[1]);
    const std::string path = FindVariable(env, "PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::vector<std::vector<std::string>> found;
    for (std::vector<std::string>& c : candidates) {
        c[0] = OnPath(c[0], path);
        if (!c[0].empty()) found.push_back(std::move(c));
    }
    return found;
}

void ReportFailure(const std::string& text, const std::vector<std::string>& env) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    const std::vector<char*> envp = Pointers(env);
    for (const std::vector<std::string>& command : MessageCommands(text, env)) {
        const std::vector<char*> argv = Pointers(command);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) continue;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program that could not show anything (no such display, a broken
        // installation) makes way for the next one; closing a dialog by its
        // window button counts as shown.
        if (WIFEXITED(status) && WEXITSTATUS(status) <= 1) return;
    }
}

}  // namespace pzm::launch
