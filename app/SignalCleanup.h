#pragma once
// Removes the temporary song file when the player is ended by a signal
// (logout, kill, Ctrl+C), where the normal closing sequence never runs.

#include <string>

namespace pzm {

// Remembers the path (empty: nothing to remove) and installs the handlers
// for SIGTERM, SIGINT and SIGHUP once.
void RemoveOnSignal(const std::string& path);

}  // namespace pzm
