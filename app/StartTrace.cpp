/*
 * Writes a labelled wall-clock stamp when start tracing is on; the system clock lets marks be set
 * against other processes' times.
 */
#include "app/StartTrace.h"

#include <chrono>
#include <cstdio>

#include "app/Trace.h"

namespace pzm {

void StartMark(const char* what) {
    if (!TraceOn(TTraceKind::Start)) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "start-trace %lld %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()), what);
}

}  // namespace pzm
