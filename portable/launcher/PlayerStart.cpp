#include "PlayerStart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "Extract.h"
#include "LaunchError.h"
#include "ReadToEnd.h"
#include "RuntimeEnvironment.h"

namespace pzm::launch {

namespace {

constexpr int kForwarded[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t gChild = 0;

void Forward(int sig) {
    if (gChild > 0) ::kill(static_cast<pid_t>(gChild), sig);
}

std::string ReadFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        throw SystemError("reading " + path, errno);
    }
    return ReadToEnd(fd, "reading " + path);
}

}  // namespace

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

TPlayerStart PlayerCommand(const std::string& runtime, const std::string& argv0, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, int giftFd) {
    TPlayerStart s;
    s.Argv = {runtime + "/lib/ld-linux-x86-64.so.2", "--library-path", runtime + "/lib", "--argv0", argv0,
              runtime + "/bin/pazzelmoor-gift"};
    s.Argv.insert(s.Argv.end(), args.begin(), args.end());
    std::vector<THostVar> host;
    s.Env = ApplyEnvChanges(env, ParseRuntimeEnvironment(ReadFile(runtime + "/environment"), runtime), host);
    SetVariable(s.Env, kRuntimeVariable, runtime);
    SetVariable(s.Env, kGiftFdVariable, std::to_string(giftFd));
    SetVariable(s.Env, kHostEnvVariable, EncodeHostVars(host));
    return s;
}

std::string DisplayProblem(const std::vector<std::string>& env) {
    const std::string platform = FindVariable(env, "QT_QPA_PLATFORM").value_or("");
    const bool x11 = platform.substr(0, 3) == "xcb" || (platform.empty() && !FindVariable(env, "WAYLAND_DISPLAY"));
    if (!x11 || FindVariable(env, "DISPLAY").value_or("") != "") return {};
    return "there is no display to show it on (DISPLAY is not set)";
}

void ExecPlayer(const TPlayerStart& start) {
    const std::vector<char*> argv = Pointers(start.Argv);
    const std::vector<char*> envp = Pointers(start.Env);
    ::execve(argv[0], argv.data(), envp.data());
    throw SystemError("starting " + start.Argv[0], errno);
}

int RunPlayerChild(const TPlayerStart& start, const std::string& folder) {
    sigset_t forwarded, original;
    sigemptyset(&forwarded);
    for (const int sig : kForwarded) sigaddset(&forwarded, sig);
    // Held until the child's id is known, so that none is lost in between.
    sigprocmask(SIG_BLOCK, &forwarded, &original);
    for (const int sig : kForwarded) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = Forward;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigmask(&attr, &original);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    const std::vector<char*> argv = Pointers(start.Argv);
    const std::vector<char*> envp = Pointers(start.Env);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    if (error != 0) {
        sigprocmask(SIG_SETMASK, &original, nullptr);
        RemoveTree(folder);
        throw SystemError("starting " + start.Argv[0], error);
    }
    gChild = pid;
    sigprocmask(SIG_SETMASK, &original, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    gChild = 0;
    RemoveTree(folder);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    const int sig = WTERMSIG(status);
    ::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    return 128 + sig;
}

}  // namespace pzm::launch
