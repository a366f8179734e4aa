/*
 * Turns PZM_TRACE into one stored flag per trace kind. The first TraceOn call reads both, so
 * changing the variable afterwards has no effect.
 */
#include "app/Trace.h"

#include <cstdlib>
#include <string_view>

namespace pzm {

namespace {

// Whether the comma-separated list names name (or "all").
bool Lists(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        // Whole items are compared: "starting", or "start" with a space before it, does not match
        // "start".
        if (item == name || item == "all") return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool Read(std::string_view name) {
    const char* value = std::getenv("PZM_TRACE");
    return value != nullptr && Lists(value, name);
}

}  // namespace

bool TraceOn(TTraceKind kind) {
    static const bool start = Read("start");
    static const bool motion = Read("motion");
    return kind == TTraceKind::Start ? start : motion;
}

}  // namespace pzm
