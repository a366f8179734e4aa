// The portable player's launcher: a static program followed, in the same
// file, by the compressed runtime (pzpack writes both). It makes the
// runtime's folder ready (RuntimeCache.h) and runs the player from it with
// the gift handed over as an open descriptor (PlayerStart.h).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Extract.h"
#include "FailureMessage.h"
#include "LaunchError.h"
#include "PlayerStart.h"
#include "RuntimeCache.h"

extern char** environ;

// The player identity that giftpack checks.
__attribute__((section(".pzm_player"), used))
const char kPlayerMarker[16] = {'P', 'Z', 'M', '-', 'G', 'I', 'F', 'T', '-', 'P', 'L', 'A', 'Y', 'E', 'R', '1'};

// Filled in by pzpack in the written file; never written at run time.
__attribute__((used)) pzm::launch::TRuntimeRecord gRuntimeRecord = pzm::launch::EmptyRuntimeRecord();

namespace pzm::launch {
namespace {

TRuntimeSource OpenRuntime() {
    TRuntimeSource s;
    std::memcpy(&s.Record, &gRuntimeRecord, sizeof s.Record);
    if (!s.Record.Filled() || s.Record.DigestText().empty())
        throw ELaunch("this program carries no runtime (it was not made by pzpack)");
    // Without close-on-exec: the player inherits it as its gift.
    s.Fd = ::open("/proc/self/exe", O_RDONLY);
    if (s.Fd < 0) throw SystemError("its own file cannot be read", errno);
    if (s.Record.ManifestSize > (64u << 20)) throw ELaunch("its runtime is damaged (a list of files beyond reason)");
    std::string bytes(static_cast<std::size_t>(s.Record.ManifestSize), '\0');
    const ssize_t got = ::pread(s.Fd, bytes.data(), bytes.size(), static_cast<off_t>(s.Record.ManifestOffset));
    if (got < 0) throw SystemError("its own file cannot be read", errno);
    if (static_cast<std::size_t>(got) != bytes.size()) throw ELaunch("its file is cut short");
    s.Manifest = TManifest::Parse(bytes);
    if (s.Manifest.DataSize() != s.Record.RawSize) throw ELaunch("its runtime is damaged (sizes disagree)");
    return s;
}

int Launch(int argc, char** argv, const std::vector<std::string>& env) {
    const TRuntimeSource source = OpenRuntime();
    const TRuntimeFolder folder = PrepareRuntime(source, env);
    const TPlayerStart start =
        PlayerCommand(folder.Path, argc > 0 ? argv[0] : "pazzelmoor-gift",
                      std::vector<std::string>(argv + std::min(argc, 1), argv + argc), env, source.Fd);
    // Only a plain start (a double click) needs a window; options such as
    // --help do not.
    if (argc <= 1) {
        if (const std::string problem = DisplayProblem(start.Env); !problem.empty()) {
            if (folder.Private) RemoveTree(folder.Path);
            throw ELaunch(problem);
        }
    }
    if (!folder.Private) ExecPlayer(start);
    return RunPlayerChild(start, folder.Path);
}

}  // namespace
}  // namespace pzm::launch

int main(int argc, char** argv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    try {
        return pzm::launch::Launch(argc, argv, env);
    } catch (const std::exception& e) {  // ELaunch among them
        pzm::launch::ReportFailure(std::string("This jigsaw gift cannot be opened: ") + e.what() + ".", env);
    }
    return 1;
}
