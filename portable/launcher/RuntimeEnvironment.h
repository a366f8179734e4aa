#pragma once
// The runtime's "environment" file: what the player needs set or unset.
// One change a line: "NAME=VALUE" (in VALUE, "${RT}" stands for the
// runtime's absolute folder) or "-NAME" (unset). Empty lines and lines
// starting with "#" are skipped; anything else refuses the whole file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostEnvironment.h"

namespace pzm::launch {

struct TEnvChange {
    std::string Name;
    bool Unset = false;
    std::string Value;  // "${RT}" already replaced

    bool operator==(const TEnvChange&) const = default;
};

// The changes of text for a runtime in folder runtime; ELaunch naming the
// line for a malformed one (a name that is not [A-Za-z_][A-Za-z0-9_]*, or
// one of the launcher's own PZM_ names).
std::vector<TEnvChange> ParseRuntimeEnvironment(std::string_view text, const std::string& runtime);

// The player's environment: env (NAME=VALUE entries) with the changes
// applied in order. host receives each changed variable's original state,
// once, for PZM_HOST_ENV.
std::vector<std::string> ApplyEnvChanges(const std::vector<std::string>& env, const std::vector<TEnvChange>& changes,
                                         std::vector<THostVar>& host);

// Sets (or replaces) NAME=VALUE in env.
void SetVariable(std::vector<std::string>& env, const std::string& name, const std::string& value);
// The value of NAME in env, if it is set.
std::optional<std::string> FindVariable(const std::vector<std::string>& env, std::string_view name);

}  // namespace pzm::launch
