/*
 * Finds the command of the program that handles a MIME type and turns it into an argument list.
 * The environment gives the base directories, from which the mimeapps.list files and application
 * directories follow in order of precedence. DefaultHandlerCommand looks up application IDs there,
 * and the first one whose desktop entry yields a usable Exec value wins. SplitExecLine then cuts
 * that value into arguments, and BrowserArguments adds the address. Missing files, groups and keys
 * read as empty, so the search simply moves on to the next place.
 */
#include "platform/DesktopBrowser.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace pzm {

namespace fs = std::filesystem;

namespace {

using TSection = std::map<std::string, std::string>;
using TIniFile = std::map<std::string, TSection>;

// Blanks inside the text stay. Removing "\r" lets files with CRLF line ends read the same.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Empty parts are dropped, so "a;;b;" gives "a" and "b", and the closing semicolon of a list adds
// nothing.
std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : s) {
        if (c == separator) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// The key files of the desktop specifications: "[Group]" lines and
// "Key=Value" lines; comments and blank lines skipped; the first of a
// repeated key counts. A missing file reads as empty.
TIniFile ReadKeyFile(const fs::path& path) {
    TIniFile file;
    std::ifstream in(path);
    std::string line;
    // The pointer stays valid while further groups are added, because std::map does not move its
    // elements.
    TSection* section = nullptr;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            // A group that appears twice is continued, not replaced.
            section = &file[line.substr(1, line.size() - 2)];
            continue;
        }
        const auto eq = line.find('=');
        if (!section || eq == std::string::npos) continue;
        // Cut at the first "=", so "Exec=env A=1 app" keeps "env A=1 app" as its value. emplace
        // leaves an existing key alone.
        section->emplace(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    return file;
}

std::vector<std::string> Lookup(const TIniFile& file, const char* group, const std::string& key) {
    const auto g = file.find(group);
    if (g == file.end()) return {};
    const auto k = g->second.find(key);
    return k == g->second.end() ? std::vector<std::string>{} : Split(k->second, ';');
}

// A desktop file ID names "applications/a/b.desktop" as "a-b.desktop".
std::optional<fs::path> FindInTree(const fs::path& dir, const std::string& id) {
    // With an error code the file tests answer false for an unreadable path instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(dir / id, ec)) return dir / id;
    // Each dash may stand for a directory separator. For "a-b-c.desktop" the file of that name is
    // tried first, then "b-c.desktop" under "a", which may again split at its dash, then
    // "c.desktop" under "a-b".
    for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
        const fs::path sub = dir / id.substr(0, dash);
        if (fs::is_directory(sub, ec))
            if (auto found = FindInTree(sub, id.substr(dash + 1))) return found;
    }
    return std::nullopt;
}

std::vector<fs::path> ApplicationDirs(const TXdgDirs& dirs) {
    std::vector<fs::path> result;
    if (!dirs.DataHome.empty()) result.push_back(fs::path(dirs.DataHome) / "applications");
    for (const std::string& d : dirs.DataDirs) result.push_back(fs::path(d) / "applications");
    return result;
}

// The mimeapps.list files, highest precedence first.
std::vector<fs::path> MimeAppsLists(const TXdgDirs& dirs) {
    std::vector<fs::path> lists;
    auto add = [&](const fs::path& dir) {
        // Within one directory the desktop's own list comes before the general one: with "gnome",
        // gnome-mimeapps.list and then mimeapps.list.
        for (const std::string& desktop : dirs.Desktops) lists.push_back(dir / (desktop + "-mimeapps.list"));
        lists.push_back(dir / "mimeapps.list");
    };
    if (!dirs.ConfigHome.empty()) add(dirs.ConfigHome);
    for (const std::string& d : dirs.ConfigDirs) add(d);
    for (const fs::path& d : ApplicationDirs(dirs)) add(d);
    return lists;
}

// The Exec value of an installed, not hidden application, escapes undone.
std::optional<std::string> ExecOf(const TXdgDirs& dirs, const std::string& id) {
    for (const fs::path& dir : ApplicationDirs(dirs)) {
        const std::optional<fs::path> path = FindInTree(dir, id);
        if (!path) continue;
        // The first file found for an ID is the application, usable or not.
        const TIniFile entry = ReadKeyFile(*path);
        const auto group = entry.find("Desktop Entry");
        if (group == entry.end()) return std::nullopt;
        const TSection& s = group->second;
        const auto hidden = s.find("Hidden");
        // Returning here, instead of trying the next directory, lets a user's entry with
        // Hidden=true switch off the system's entry of the same ID.
        if (hidden != s.end() && hidden->second == "true") return std::nullopt;
        const auto exec = s.find("Exec");
        if (exec == s.end() || exec->second.empty()) return std::nullopt;
        std::string value;
        const std::string& raw = exec->second;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            switch (raw[++i]) {
                case 's':
                    value += ' ';
                    break;
                case 'n':
                    value += '\n';
                    break;
                case 't':
                    value += '\t';
                    break;
                case 'r':
                    value += '\r';
                    break;
                case '\\':
                    value += '\\';
                    break;
                default:
                    // Unknown escapes keep their backslash: \" and \$ belong to the quoting rules
                    // and are resolved later by SplitExecLine.
                    value += '\\';
                    value += raw[i];
            }
        }
        return value;
    }
    return std::nullopt;
}

// A variable that is set but empty counts as unset.
std::vector<std::string> PathList(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return Split(value && *value ? value : fallback, ':');
}

// Empty when neither the variable nor HOME has a value; the directory lists then leave this entry
// out.
std::string HomeDir(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && *value) return value;
    const char* home = std::getenv("HOME");
    return home && *home ? (fs::path(home) / underHome).string() : std::string();
}

}  // namespace

TXdgDirs TXdgDirs::FromEnvironment() {
    TXdgDirs d;
    d.ConfigHome = HomeDir("XDG_CONFIG_HOME", ".config");
    d.ConfigDirs = PathList("XDG_CONFIG_DIRS", "/etc/xdg");
    d.DataHome = HomeDir("XDG_DATA_HOME", ".local/share");
    d.DataDirs = PathList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP"))
        for (std::string name : Split(desktops, ':')) {
            // std::tolower is undefined for negative values, which a plain char can have, hence
            // the cast.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            d.Desktops.push_back(name);
        }
    return d;
}

std::string DefaultHandlerCommand(const TXdgDirs& dirs, const std::string& mimeType) {
    std::optional<std::string> exec;
    // Tries the IDs in order and leaves the winner's command in exec. An ID that is removed or has
    // no usable entry does not end the search.
    auto first = [&](const std::vector<std::string>& ids, const std::set<std::string>& removed) {
        for (const std::string& id : ids)
            if (!removed.count(id) && (exec = ExecOf(dirs, id))) return true;
        return false;
    };
    const std::vector<fs::path> lists = MimeAppsLists(dirs);
    std::vector<TIniFile> files;
    // Read once and kept, since the defaults and the associations are two passes over the same
    // files.
    for (const fs::path& p : lists) files.push_back(ReadKeyFile(p));

    // The defaults first, in precedence order; then the associations, where a
    // removal holds for its own file and all below it; then the cache.
    bool found = false;
    for (const TIniFile& f : files)
        if ((found = first(Lookup(f, "Default Applications", mimeType), {}))) break;
    std::set<std::string> removed;
    for (std::size_t i = 0; !found && i < files.size(); ++i) {
        // Removals go in before the same file's additions are tried, so an ID listed in both is
        // left out. The set keeps growing from file to file and also applies to the cache.
        for (const std::string& id : Lookup(files[i], "Removed Associations", mimeType)) removed.insert(id);
        found = first(Lookup(files[i], "Added Associations", mimeType), removed);
    }
    for (const fs::path& dir : ApplicationDirs(dirs)) {
        if (found) break;
        found = first(Lookup(ReadKeyFile(dir / "mimeinfo.cache"), "MIME Cache", mimeType), removed);
    }
    // exec may be empty here, so this test has to come before it is used.
    if (!found) return {};
    // The field codes (%u, %U ...) and everything after the first of them go.
    return exec->substr(0, exec->find('%'));
}

std::optional<std::vector<std::string>> SplitExecLine(const std::string& exec) {
    std::vector<std::string> args;
    std::string arg;
    // Tells an empty quoted argument from no argument: "" sets inArg and so yields an empty
    // string, while a run of blanks yields nothing.
    bool inArg = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                // A closing quote does not end the argument: ab"c d"e becomes the single argument
                // abc de.
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                arg += exec[++i];
            } else {
                arg += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inArg) args.push_back(arg);
            arg.clear();
            inArg = false;
        } else if (c == '"') {
            quoted = inArg = true;
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (quoted) return std::nullopt;
    if (inArg) args.push_back(arg);
    return args;
}

std::vector<std::string> BrowserArguments(const TXdgDirs& dirs, const std::string& address) {
    const std::optional<std::vector<std::string>> command = SplitExecLine(DefaultHandlerCommand(dirs, "text/html"));
    if (!command || command->empty()) return {};
    std::vector<std::string> args = *command;
    // The address is added after the splitting, so blanks or quotes in it cannot break it into
    // several arguments.
    args.push_back(address);
    return args;
}

}  // namespace pzm
