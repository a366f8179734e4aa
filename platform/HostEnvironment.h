#pragma once
// The receiver's own environment, for the programs the player starts. The
// portable player's launcher changes some variables for the player (plugin
// path, fonts, platform) and hands their original state over in
// PZM_HOST_ENV: "NAME=HEX" for a variable that was set (its value in
// lower-case hex), "NAME" alone for one that was not, entries separated by
// ";". The player undoes those changes for every program it starts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pzm {

inline constexpr const char* kHostEnvVariable = "PZM_HOST_ENV";
// The gift as an open descriptor, and the runtime's folder, both set by the
// launcher for the player alone.
inline constexpr const char* kGiftFdVariable = "PZM_GIFT_FD";
inline constexpr const char* kRuntimeVariable = "PZM_RUNTIME";

// One variable as the receiver had it: no value when it was unset.
struct THostVar {
    std::string Name;
    std::optional<std::string> Value;

    bool operator==(const THostVar&) const = default;
};

// The name of a NAME=VALUE environment entry (all of it without "=").
std::string_view VariableName(std::string_view entry);

// Whether name is one of the variables the launcher sets for the player alone.
bool IsLauncherVariable(std::string_view name);

std::string EncodeHostVars(const std::vector<THostVar>& vars);
// Nothing for a malformed text (an empty name, a name with "=" or ";", odd
// or non-hex digits).
std::optional<std::vector<THostVar>> DecodeHostVars(std::string_view text);

// The environment for a program the player starts, from the player's own
// (NAME=VALUE entries): the variables named in PZM_HOST_ENV as the receiver
// had them, the launcher's PZM_ variables removed, all else as it stands.
// A malformed PZM_HOST_ENV is dropped and changes nothing.
std::vector<std::string> HostEnvironment(const std::vector<std::string>& env);
// The same for this process's environment.
std::vector<std::string> HostEnvironment();

}  // namespace pzm
