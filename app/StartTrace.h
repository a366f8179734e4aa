#pragma once

// Marks on the way from the process's start to the playable board, for the
// start-up benchmark: with PZM_TRACE=start (app/Trace.h), each mark writes
// "start-trace <microseconds since the epoch> <what>" to standard error.
// Without it a mark costs one cached test.

namespace pzm {

void StartMark(const char* what);

}  // namespace pzm
