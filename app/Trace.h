#pragma once

// The player's one diagnostic switch, for the benchmarks: PZM_TRACE holds a
// comma-separated list of what to trace on standard error.
//   start   "start-trace <microseconds since the epoch> <what>" at each mark
//           on the way from the process's start to the playable board
//   motion  "motion-trace <moves> <cpu us> <largest us> <copied>" at each
//           release of a button: the motion events handled since the press,
//           the thread CPU time they took, paint included, and the frames
//           the X server partly copied within the window
//   all     everything above
// The variable is read once; without it a trace point costs one cached test.

namespace pzm {

enum class TTraceKind { Start, Motion };

bool TraceOn(TTraceKind kind);

}  // namespace pzm
