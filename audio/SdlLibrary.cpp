#include "audio/SdlLibrary.h"

#include <dlfcn.h>

#include "platform/LoadedSymbol.h"

namespace pzm {

namespace {

// Null when the mixer or a function is missing. The library stays loaded for
// the rest of the run.
const TSdlLibrary* Load() {
    // Local: nothing else in the program resolves against SDL's symbols.
    void* lib = dlopen(TSdlLibrary::kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    static TSdlLibrary t;
#define PZM_RESOLVE(f) ResolveSymbol(lib, t.f, #f)
    const bool ok = PZM_RESOLVE(SDL_SetHint) && PZM_RESOLVE(SDL_InitSubSystem) && PZM_RESOLVE(SDL_QuitSubSystem) &&
                    PZM_RESOLVE(SDL_GetError) && PZM_RESOLVE(SDL_RWFromConstMem) && PZM_RESOLVE(SDL_TLSCleanup) &&
                    PZM_RESOLVE(Mix_Init) && PZM_RESOLVE(Mix_Quit) && PZM_RESOLVE(Mix_SetSoundFonts) &&
                    PZM_RESOLVE(Mix_OpenAudio) && PZM_RESOLVE(Mix_CloseAudio) && PZM_RESOLVE(Mix_AllocateChannels) &&
                    PZM_RESOLVE(Mix_HasMusicDecoder) && PZM_RESOLVE(Mix_HookMusicFinished) &&
                    PZM_RESOLVE(Mix_LoadWAV_RW) && PZM_RESOLVE(Mix_FreeChunk) && PZM_RESOLVE(Mix_GetChunk) &&
                    PZM_RESOLVE(Mix_PlayChannel) && PZM_RESOLVE(Mix_HaltChannel) && PZM_RESOLVE(Mix_Playing) &&
                    PZM_RESOLVE(Mix_PlayingMusic) && PZM_RESOLVE(Mix_LoadMUS_RW) && PZM_RESOLVE(Mix_FreeMusic) &&
                    PZM_RESOLVE(Mix_PlayMusic) && PZM_RESOLVE(Mix_HaltMusic) && PZM_RESOLVE(Mix_VolumeMusic) &&
                    PZM_RESOLVE(Mix_SetPostMix);
#undef PZM_RESOLVE
    return ok ? &t : nullptr;
}

}  // namespace

const TSdlLibrary* TSdlLibrary::Get() {
    static const TSdlLibrary* const library = Load();
    return library;
}

}  // namespace pzm
