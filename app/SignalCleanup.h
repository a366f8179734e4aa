#pragma once
// The signals that end the player. SIGINT (Ctrl+C) removes the temporary
// song file and ends the player at once, where the normal closing sequence
// never runs. SIGTERM and SIGHUP (logout, shutdown, a closed terminal) remove
// the song file at once too, then ask the main thread to close the way a
// close does (progress saved): a byte on CloseRequests(). Should that take
// longer than a second, or a second such signal come, the signal's own end
// follows. A signal the player was started with as ignored (nohup) stays
// ignored.

#include <string>

namespace pzm {

// Installs the handlers once (later calls do nothing).
void WatchSignals();
// Remembers the song file's path (empty: nothing to remove) and installs the
// handlers if that has not been done.
void RemoveOnSignal(const std::string& path);
// Readable (one byte per request) when SIGTERM or SIGHUP asks to close.
int CloseRequests();
// After a close asked for by a signal: ends the process by that signal's own
// action, so that the parent sees how it ended. Returns with none.
void EndByCloseSignal();

}  // namespace pzm
