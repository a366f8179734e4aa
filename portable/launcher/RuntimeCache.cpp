/*
 * Finds or makes a folder holding the complete unpacked runtime. PrepareRuntime tries the cache
 * first: InCache returns the digest's folder if it is undamaged, and otherwise extracts into a
 * temporary folder beside it, which Install renames into place. There is no lock: starts running
 * at once each work in a folder of their own and meet only at the rename. If the cache fails, the
 * runtime goes into a private folder under one of the temporary locations, and the reasons
 * gathered on the way end up in the final error.
 */
#include "RuntimeCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Extract.h"
#include "LaunchError.h"
#include "RuntimeEnvironment.h"

namespace pzm::launch {

namespace {

// Names of the folders an extraction works in, never trusted: ".tmp-PID-…"
// while it runs, ".old-PID-…" for an incomplete folder being replaced.
constexpr std::string_view kWorkPrefixes[] = {".tmp-", ".old-"};

// Unset, empty and relative values all give "", so callers have one case to test.
std::string Absolute(const std::vector<std::string>& env, std::string_view name) {
    const std::optional<std::string> v = FindVariable(env, name);
    return v && !v->empty() && v->front() == '/' ? *v : std::string();
}

void MakeFolders(const std::string& path) {
    // Starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b" once find returns
    // npos.
    for (std::size_t at = 1;; ++at) {
        at = path.find('/', at);
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) throw SystemError("making " + part, errno);
        if (at == std::string::npos) break;
    }
    // mkdir reports EEXIST for a regular file too, so the result is checked to be a folder.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw ELaunch("making " + path + ": not a folder");
}

std::string MakeTemporaryFolder(const std::string& pattern) {
    std::string name = pattern;
    if (!::mkdtemp(name.data()))
        throw SystemError("making a folder in " + pattern.substr(0, pattern.rfind('/')), errno);
    return name;
}

// Removes the work folders of extractions whose process is gone (killed).
void RemoveAbandoned(const std::string& cache) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(cache.c_str()), ::closedir);
    if (!dir) return;
    while (const dirent* d = ::readdir(dir.get())) {
        const std::string_view name = d->d_name;
        for (const std::string_view prefix : kWorkPrefixes) {
            if (name.substr(0, prefix.size()) != prefix) continue;
            // strtol stops at the dash after the number: ".tmp-123-abcdef" gives 123.
            const long pid = std::strtol(std::string(name.substr(prefix.size())).c_str(), nullptr, 10);
            // Signal 0 only asks whether the process exists. ESRCH alone proves it gone; EPERM
            // means it lives under another user, and its folder stays.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                RemoveTree(cache + "/" + std::string(name));
        }
    }
}

// A failed extraction leaves no partial folder behind.
void Extract(const TRuntimeSource& s, const std::string& folder) {
    try {
        ExtractRuntime(s.Fd, s.Record.DataOffset, s.Record.DataSize, s.Manifest, folder);
    } catch (...) {
        RemoveTree(folder);
        throw;
    }
}

// Puts the extracted folder fresh in place of final; the folder in use.
std::string Install(const TRuntimeSource& s, const std::string& cache, const std::string& fresh,
                    const std::string& final) {
    if (::rename(fresh.c_str(), final.c_str()) == 0) return final;
    const int error = errno;
    // These four errors mean that something already stands at final; any other one is a real
    // failure.
    if (error != EEXIST && error != ENOTEMPTY && error != ENOTDIR && error != EISDIR) {
        RemoveTree(fresh);
        throw SystemError("moving the runtime into " + final, error);
    }
    // Another start put its copy there meanwhile, or an incomplete one is there.
    if (!FirstDamage(s.Manifest, final)) {
        RemoveTree(fresh);
        return final;
    }
    // Swapped in one step, so that a player running from final finds whole
    // files there at every moment; afterwards fresh holds the damaged copy.
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, final.c_str(), RENAME_EXCHANGE) != 0) {
        // The last six characters of fresh are the ones mkdtemp chose, which keeps this name
        // unique too. This path serves where the exchange is refused, and leaves final missing for
        // a moment between the two renames.
        const std::string old = cache + "/.old-" + std::to_string(::getpid()) + "-" + fresh.substr(fresh.size() - 6);
        if (::rename(final.c_str(), old.c_str()) == 0) RemoveTree(old);
        if (::rename(fresh.c_str(), final.c_str()) != 0) {
            const int again = errno;
            RemoveTree(fresh);
            // Another start may have filled that gap with a complete copy, which is as good as
            // this one.
            if (!FirstDamage(s.Manifest, final)) return final;
            throw SystemError("moving the runtime into " + final, again);
        }
        return final;
    }
    RemoveTree(fresh);
    return final;
}

std::string InCache(const TRuntimeSource& s, const std::string& cache) {
    const std::string final = cache + "/runtime-" + s.Record.Digest;
    // The usual case ends here, without writing anything.
    if (!FirstDamage(s.Manifest, final)) return final;
    MakeFolders(cache);
    RemoveAbandoned(cache);
    const std::string fresh = MakeTemporaryFolder(cache + "/.tmp-" + std::to_string(::getpid()) + "-XXXXXX");
    Extract(s, fresh);
    return Install(s, cache, fresh, final);
}

}  // namespace

std::string CacheFolder(const std::vector<std::string>& env) {
    if (std::string xdg = Absolute(env, "XDG_CACHE_HOME"); !xdg.empty()) return xdg + "/pazzelmoor-gift";
    if (std::string home = Absolute(env, "HOME"); !home.empty())
        return (home == "/" ? "" : home) + "/.cache/pazzelmoor-gift";
    return {};
}

bool IsNoExec(const std::string& path) {
    std::string p = path;
    for (;;) {
        struct statvfs vfs {};
        // The cache folder may not exist yet, so a failed call moves on to the parent: "/a/b",
        // "/a", "/".
        if (::statvfs(p.c_str(), &vfs) == 0) return (vfs.f_flag & ST_NOEXEC) != 0;
        const std::size_t slash = p.rfind('/');
        if (slash == std::string::npos || p == "/") return false;
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
}

TRuntimeFolder PrepareRuntime(const TRuntimeSource& source, const std::vector<std::string>& env) {
    std::string reasons;
    const std::string cache = CacheFolder(env);
    if (cache.empty()) {
        reasons = "there is no cache folder (neither XDG_CACHE_HOME nor HOME is set)";
    } else if (IsNoExec(cache)) {
        reasons = cache + " is on a file system mounted noexec";
    } else {
        try {
            return {InCache(source, cache), false};
        } catch (const ELaunch& e) {
            reasons = e.what();
        }
    }
    std::vector<std::string> bases;
    // Duplicates are dropped, so TMPDIR=/tmp does not try /tmp twice.
    for (const std::string& base : {Absolute(env, "XDG_RUNTIME_DIR"), Absolute(env, "TMPDIR"), std::string("/tmp")})
        if (!base.empty() && std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
    for (const std::string& base : bases) {
        try {
            if (IsNoExec(base)) throw ELaunch(base + " is on a file system mounted noexec");
            const std::string folder = MakeTemporaryFolder(base + "/pazzelmoor-gift-XXXXXX");
            Extract(source, folder);
            return {folder, true};
        } catch (const ELaunch& e) {
            // The same damage found again says nothing new.
            if (reasons.find(e.what()) == std::string::npos) reasons += std::string("; ") + e.what();
        }
    }
    throw ELaunch("the files it needs could not be unpacked (" + reasons + ")");
}

}  // namespace pzm::launch
