// LeakSanitizer's built-in suppressions for a sanitizer build of the player:
// the desktop libraries keep about a kilobyte that they never free (libdbus,
// once Qt has talked to a session bus on a real X server). Unused otherwise.

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
