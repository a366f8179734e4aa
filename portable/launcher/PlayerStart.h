#pragma once
// Starting the player from its runtime folder RT: through the bundled
// loader with the bundled libraries,
//   RT/lib/ld-linux-x86-64.so.2 --library-path RT/lib --argv0 ARGV0
//       RT/bin/pazzelmoor-gift ARGS...
// with RT/environment applied, PZM_RUNTIME=RT, PZM_GIFT_FD (the gift, open
// read-only and inherited) and PZM_HOST_ENV (the originals of what changed).

#include <string>
#include <vector>

namespace pzm::launch {

struct TPlayerStart {
    std::vector<std::string> Argv;
    std::vector<std::string> Env;
};

// The command and environment; ELaunch for an unreadable or malformed
// environment file (a missing one changes nothing).
TPlayerStart PlayerCommand(const std::string& runtime, const std::string& argv0, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, int giftFd);

// Why the player could not show a window with this environment, or "": an X
// platform (QT_QPA_PLATFORM xcb, or unset without WAYLAND_DISPLAY) without
// DISPLAY.
std::string DisplayProblem(const std::vector<std::string>& env);

// The null-terminated char* list of strings (argv, envp) for exec and spawn;
// valid while strings lives unchanged.
std::vector<char*> Pointers(const std::vector<std::string>& strings);

// Replaces this process with the player; returns only by throwing ELaunch.
[[noreturn]] void ExecPlayer(const TPlayerStart& start);

// Runs the player as a child, forwarding SIGTERM, SIGINT and SIGHUP to it
// (those this process does not ignore), removes folder once it has ended
// and returns its exit status, or ends this process by the player's signal.
int RunPlayerChild(const TPlayerStart& start, const std::string& folder);

}  // namespace pzm::launch
