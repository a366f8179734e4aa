#include "Manifest.h"

#include <sys/stat.h>

#include <set>

#include "LaunchError.h"

namespace pzm::launch {

namespace {

constexpr std::string_view kMagic = "PZMMANI1";
constexpr std::size_t kMaxPath = 4095;
constexpr std::size_t kMaxName = 255;

void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads little-endian numbers and byte strings, refusing to run past the end.
class TReader {
public:
    explicit TReader(std::string_view bytes) : FBytes(bytes) {}
    std::uint64_t Le(int bytes) {
        const std::string_view s = Take(static_cast<std::size_t>(bytes));
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        return v;
    }
    std::string_view Take(std::size_t n) {
        if (n > FBytes.size()) throw ELaunch("the runtime's list of files is cut short");
        const std::string_view s = FBytes.substr(0, n);
        FBytes.remove_prefix(n);
        return s;
    }
    bool AtEnd() const { return FBytes.empty(); }

private:
    std::string_view FBytes;
};

std::string_view ParentOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Whether target, read from inside folder, names something inside the root.
bool StaysInside(std::string_view folder, std::string_view target) {
    if (target.empty() || target.front() == '/') return false;
    int depth = 0;
    for (std::string_view f = folder; !f.empty();) {
        ++depth;
        const std::size_t slash = f.find('/');
        f = slash == std::string_view::npos ? std::string_view() : f.substr(slash + 1);
    }
    while (!target.empty()) {
        const std::size_t slash = target.find('/');
        const std::string_view part = target.substr(0, slash);
        target = slash == std::string_view::npos ? std::string_view() : target.substr(slash + 1);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return true;
}

}  // namespace

std::uint64_t TManifest::DataSize() const {
    std::uint64_t total = 0;
    for (const TManifestEntry& e : Entries)
        if (e.Kind == TEntryKind::File) total += e.Size;
    return total;
}

std::string TManifest::Serialize() const {
    std::string out(kMagic);
    PutLe(out, Entries.size(), 4);
    for (const TManifestEntry& e : Entries) {
        out += static_cast<char>(e.Kind);
        PutLe(out, e.Mode, 4);
        PutLe(out, e.Size, 8);
        PutLe(out, e.Path.size(), 2);
        out += e.Path;
        if (e.Kind != TEntryKind::Link) continue;
        PutLe(out, e.Target.size(), 2);
        out += e.Target;
    }
    return out;
}

TManifest TManifest::Parse(std::string_view bytes) {
    TReader in(bytes);
    if (in.Take(kMagic.size()) != kMagic) throw ELaunch("the runtime's list of files is not one");
    const std::uint64_t count = in.Le(4);
    TManifest m;
    for (std::uint64_t i = 0; i < count; ++i) {
        TManifestEntry e;
        e.Kind = static_cast<TEntryKind>(in.Take(1)[0]);
        if (e.Kind != TEntryKind::Folder && e.Kind != TEntryKind::File && e.Kind != TEntryKind::Link)
            throw ELaunch("the runtime's list of files holds an unknown kind of entry");
        e.Mode = static_cast<std::uint32_t>(in.Le(4));
        e.Size = in.Le(8);
        e.Path = std::string(in.Take(static_cast<std::size_t>(in.Le(2))));
        if (e.Kind == TEntryKind::Link) e.Target = std::string(in.Take(static_cast<std::size_t>(in.Le(2))));
        m.Entries.push_back(std::move(e));
    }
    if (!in.AtEnd()) throw ELaunch("the runtime's list of files has bytes after its end");
    CheckManifest(m);
    return m;
}

std::string PathProblem(std::string_view path) {
    if (path.empty()) return "an empty path";
    if (path.front() == '/') return "an absolute path";
    if (path.size() > kMaxPath) return "a path too long";
    if (path.find('\0') != std::string_view::npos) return "a NUL byte";
    for (std::string_view rest = path;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty()) return "an empty path component";
        if (part == "." || part == "..") return "a \"" + std::string(part) + "\" component";
        if (part.size() > kMaxName) return "a name too long";
        if (slash == std::string_view::npos) return "";
        rest.remove_prefix(slash + 1);
    }
}

void CheckManifest(const TManifest& manifest) {
    std::set<std::string_view> seen;
    std::set<std::string_view> folders;
    std::uint64_t total = 0;
    for (const TManifestEntry& e : manifest.Entries) {
        const auto refuse = [&e](const std::string& why) {
            throw ELaunch("the runtime holds an unsafe entry \"" + e.Path + "\": " + why);
        };
        if (const std::string problem = PathProblem(e.Path); !problem.empty()) refuse(problem);
        if (!seen.insert(e.Path).second) refuse("it appears twice");
        const std::string_view parent = ParentOf(e.Path);
        if (!parent.empty() && !folders.count(parent)) refuse("its folder is not a folder listed before it");
        if ((e.Mode & ~0777u) != 0) refuse("a mode beyond the permission bits");
        if (e.Kind == TEntryKind::Folder) folders.insert(e.Path);
        if (e.Kind == TEntryKind::Link && !StaysInside(parent, e.Target)) refuse("a link leading out of the runtime");
        if (e.Kind == TEntryKind::File) {
            if (e.Size > (1ULL << 40) || total + e.Size > (1ULL << 40)) refuse("a size beyond reason");
            total += e.Size;
        }
    }
}

std::optional<std::string> FirstDamage(const TManifest& manifest, const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return folder + " is missing";
    for (const TManifestEntry& e : manifest.Entries) {
        const std::string path = folder + "/" + e.Path;
        if (::lstat(path.c_str(), &st) != 0) return path + " is missing";
        switch (e.Kind) {
            case TEntryKind::Folder:
                if (!S_ISDIR(st.st_mode)) return path + " is no folder";
                break;
            case TEntryKind::Link:
                if (!S_ISLNK(st.st_mode)) return path + " is no link";
                break;
            case TEntryKind::File:
                if (!S_ISREG(st.st_mode)) return path + " is no file";
                if (static_cast<std::uint64_t>(st.st_size) != e.Size) return path + " has the wrong size";
                break;
        }
    }
    return std::nullopt;
}

}  // namespace pzm::launch
