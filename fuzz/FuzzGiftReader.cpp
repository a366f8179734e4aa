// The gift reader on a whole gift image: the trailer with its texts, colours
// and date, then the picture and the music blocks (the song into a real
// temporary file, checked and removed); on a damaged trailer, the player's
// question whether the file is a program with no gift behind it.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "gift/BareProgram.h"
#include "gift/ColorValue.h"
#include "gift/Cp1252.h"
#include "gift/GiftDate.h"
#include "gift/GiftFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pzmfuzz::UsePrivateTempDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pzmfuzz::TInputFile file;
    file.Fill(data, size);
    pzm::GiftTrailer t;
    try {
        t = pzm::ReadGiftTrailer(file.Path());
    } catch (const pzm::EError&) {
        (void)pzm::IsBareProgram(file.Path());
        return 0;
    }
    for (const std::string* s : {&t.Title, &t.Creator, &t.Description, &t.OpeningMessage, &t.ClosingMessage})
        if (pzm::Cp1252ToUtf8(*s).size() < s->size()) std::abort();
    (void)pzm::ColorTextOrWhite(t.OpeningBackColor);
    (void)pzm::ColorTextOrWhite(t.ClosingBackColor);
    (void)pzm::CreationDateIso(t.CreationDate);
    try {
        const auto picture = pzm::ReadPictureBytes(file.Path(), t);
        if (picture.size() != static_cast<std::size_t>(t.PictureSize)) std::abort();
    } catch (const pzm::EError&) {
    }
    try {
        const std::string song = pzm::ExtractMusic(file.Path(), t);
        if (!song.empty()) {
            struct stat st {};
            if (::stat(song.c_str(), &st) != 0 || st.st_size != t.MusicSize) std::abort();
            ::unlink(song.c_str());
        } else if (t.HasMusic() && t.MusicSize <= pzm::kMaxMusicBytes) {
            std::abort();
        }
    } catch (const pzm::EError&) {
    }
    return 0;
}
