/*
 * Carries environment variables through one text and rebuilds from it the environment for a
 * started program. Values travel as hex, which keeps ";" and "=" out of them, so decoding can
 * split on both without escapes. HostEnvironment decodes the text first, then walks the entries in
 * order, restoring or dropping those it names, and last appends the ones the walk did not meet.
 */
#include "platform/HostEnvironment.h"

#include <algorithm>
#include <array>

extern char** environ;

namespace pzm {

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

// What the launcher sets for the player alone.
constexpr std::array<std::string_view, 3> kLauncherVariables = {kHostEnvVariable, kGiftFdVariable, kRuntimeVariable};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Without "=", find returns npos and substr takes the whole entry; "A=B=C" gives "A".
std::string_view VariableName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool IsLauncherVariable(std::string_view name) {
    return std::find(kLauncherVariables.begin(), kLauncherVariables.end(), name) != kLauncherVariables.end();
}

std::string EncodeHostVars(const std::vector<THostVar>& vars) {
    std::string text;
    for (const THostVar& v : vars) {
        if (!text.empty()) text += ';';
        text += v.Name;
        // An unset variable stays a bare name, while one set to an empty value becomes "NAME=", so
        // decoding can tell them apart.
        if (!v.Value) continue;
        text += '=';
        // Unsigned, so that bytes from 128 up still give digit indices 0 to 15; "A" (65) becomes
        // "41".
        for (const unsigned char c : *v.Value) {
            text += kHexDigits[c >> 4];
            text += kHexDigits[c & 15];
        }
    }
    return text;
}

std::optional<std::vector<THostVar>> DecodeHostVars(std::string_view text) {
    std::vector<THostVar> vars;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view entry = text.substr(0, end);
        // The last entry has no ";" after it, so the cut is held to the text's length.
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t eq = entry.find('=');
        THostVar v{std::string(entry.substr(0, eq)), std::nullopt};
        if (v.Name.empty()) return std::nullopt;
        if (eq != std::string_view::npos) {
            const std::string_view hex = entry.substr(eq + 1);
            // Also keeps hex[i + 1] below within the text.
            if (hex.size() % 2 != 0) return std::nullopt;
            std::string value;
            for (std::size_t i = 0; i < hex.size(); i += 2) {
                const int hi = HexValue(hex[i]);
                const int lo = HexValue(hex[i + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                value += static_cast<char>(hi * 16 + lo);
            }
            v.Value = std::move(value);
        }
        vars.push_back(std::move(v));
    }
    return vars;
}

std::vector<std::string> HostEnvironment(const std::vector<std::string>& env) {
    std::vector<THostVar> host;
    // A malformed text leaves host as it was; of several well-formed ones the last counts.
    for (const std::string& entry : env)
        if (VariableName(entry) == kHostEnvVariable)
            host = DecodeHostVars(std::string_view(entry).substr(entry.find('=') + 1)).value_or(host);
    const auto hostVar = [&host](std::string_view name) {
        return std::find_if(host.begin(), host.end(), [name](const THostVar& v) { return v.Name == name; });
    };
    std::vector<std::string> out;
    std::vector<bool> placed(host.size(), false);
    for (const std::string& entry : env) {
        const std::string_view name = VariableName(entry);
        if (IsLauncherVariable(name)) continue;
        const auto it = hostVar(name);
        if (it == host.end()) {
            out.push_back(entry);
            continue;
        }
        const auto index = static_cast<std::size_t>(it - host.begin());
        // The first entry of that name gets the receiver's value in place and repeats are dropped;
        // a variable the receiver had unset vanishes altogether.
        if (it->Value && !placed[index]) out.push_back(it->Name + "=" + *it->Value);
        placed[index] = true;
    }
    // Variables the receiver had set but the player's environment lacks. Launcher names are
    // checked again, since the text itself could name one.
    for (std::size_t i = 0; i < host.size(); ++i)
        if (!placed[i] && host[i].Value && !IsLauncherVariable(host[i].Name))
            out.push_back(host[i].Name + "=" + *host[i].Value);
    return out;
}

std::vector<std::string> HostEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return HostEnvironment(env);
}

}  // namespace pzm
