#pragma once
// SDL2 and SDL2_mixer, loaded at run time rather than linked. Linked, they and
// the forty libraries they bring (the decoders, the synthesizer, the sound
// servers' clients) are mapped and bound by the dynamic loader before main
// runs, on the start's critical path; loaded here, that work runs on the
// thread that opens the audio device (TSdlAudio::OpenInBackground).

#include <SDL.h>
#include <SDL_mixer.h>

namespace pzm {

// The library functions the audio output calls, under their own names.
struct TSdlLibrary {
    static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

    // Loads the libraries once, from any thread; null when they or one of
    // the functions are missing (the program is then silent).
    static const TSdlLibrary* Get();

    decltype(&::SDL_SetHint) SDL_SetHint;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
    decltype(&::SDL_TLSCleanup) SDL_TLSCleanup;
    decltype(&::Mix_Init) Mix_Init;
    decltype(&::Mix_Quit) Mix_Quit;
    decltype(&::Mix_SetSoundFonts) Mix_SetSoundFonts;
    decltype(&::Mix_OpenAudio) Mix_OpenAudio;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels;
    decltype(&::Mix_HasMusicDecoder) Mix_HasMusicDecoder;
    decltype(&::Mix_HookMusicFinished) Mix_HookMusicFinished;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk;
    decltype(&::Mix_GetChunk) Mix_GetChunk;
    decltype(&::Mix_PlayChannel) Mix_PlayChannel;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel;
    decltype(&::Mix_Playing) Mix_Playing;
    decltype(&::Mix_PlayingMusic) Mix_PlayingMusic;
    decltype(&::Mix_LoadMUS_RW) Mix_LoadMUS_RW;
    decltype(&::Mix_VolumeMusic) Mix_VolumeMusic;
    decltype(&::Mix_SetPostMix) Mix_SetPostMix;
    decltype(&::Mix_FreeMusic) Mix_FreeMusic;
    decltype(&::Mix_PlayMusic) Mix_PlayMusic;
    decltype(&::Mix_HaltMusic) Mix_HaltMusic;
};

}  // namespace pzm
