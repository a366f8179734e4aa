#pragma once
// A function of a library opened by name at run time (dlopen), instead of
// one linked at start.

#include <dlfcn.h>

namespace pzm {

// f := the library's function name, as f's type; false when it has none.
template <class F>
bool ResolveSymbol(void* library, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(library, name));
    return f != nullptr;
}

}  // namespace pzm
