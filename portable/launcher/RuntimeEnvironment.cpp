/*
 * Turns the runtime's environment file into a list of changes and applies them to a copy of the
 * player's variables. ParseRuntimeEnvironment checks the whole text before anything is applied, so
 * a bad line leaves no half-changed environment. ApplyEnvChanges then works through the list in
 * order, noting the original values as it goes.
 */
#include "RuntimeEnvironment.h"

#include <algorithm>

#include "LaunchError.h"

namespace pzm::launch {

namespace {

bool IsName(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// The search goes on behind each replaced marker, so a "${RT}" within the runtime's own path is
// not expanded again.
std::string Replaced(std::string_view value, const std::string& runtime) {
    std::string out;
    for (;;) {
        const std::size_t at = value.find("${RT}");
        out += value.substr(0, at);
        if (at == std::string_view::npos) return out;
        out += runtime;
        value.remove_prefix(at + 5);
    }
}

}  // namespace

std::vector<TEnvChange> ParseRuntimeEnvironment(std::string_view text, const std::string& runtime) {
    std::vector<TEnvChange> changes;
    int number = 0;
    while (!text.empty()) {
        // A last line without a newline ends at the text's size; the clamp below keeps
        // remove_prefix within the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        TEnvChange c;
        if (line.front() == '-') {
            c.Name = std::string(line.substr(1));
            c.Unset = true;
        } else {
            const std::size_t eq = line.find('=');
            // Without "=" the name stays empty, and the check below refuses the line.
            if (eq != std::string_view::npos) {
                c.Name = std::string(line.substr(0, eq));
                c.Value = Replaced(line.substr(eq + 1), runtime);
            }
        }
        if (!IsName(c.Name) || IsLauncherVariable(c.Name))
            throw ELaunch("the runtime's environment file is damaged (line " + std::to_string(number) + ")");
        changes.push_back(std::move(c));
    }
    return changes;
}

std::optional<std::string> FindVariable(const std::vector<std::string>& env, std::string_view name) {
    for (const std::string& e : env)
        if (e.size() > name.size() && VariableName(e) == name) return e.substr(name.size() + 1);
    return std::nullopt;
}

void SetVariable(std::vector<std::string>& env, const std::string& name, const std::string& value) {
    // Removes duplicates of the name as well, so one entry remains.
    std::erase_if(env, [&name](const std::string& e) { return VariableName(e) == name; });
    env.push_back(name + "=" + value);
}

std::vector<std::string> ApplyEnvChanges(const std::vector<std::string>& env, const std::vector<TEnvChange>& changes,
                                         std::vector<THostVar>& host) {
    std::vector<std::string> out = env;
    for (const TEnvChange& c : changes) {
        const bool known = std::any_of(host.begin(), host.end(), [&c](const THostVar& v) { return v.Name == c.Name; });
        if (!known) {
            // Looked up in env, not out: with A=1, the changes A=2 and then -A record 1, once.
            host.push_back({c.Name, FindVariable(env, c.Name)});
        }
        if (c.Unset)
            std::erase_if(out, [&c](const std::string& e) { return VariableName(e) == c.Name; });
        else
            SetVariable(out, c.Name, c.Value);
    }
    return out;
}

}  // namespace pzm::launch
