#include "tools/giftpack/PlayerCheck.h"

#include <elf.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/Errors.h"
#include "platform/FileBytes.h"

namespace giftpack {

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

bool StartsWith(const TBytes& b, const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// What a file that is not an ELF program looks like, for the message.
std::string Kind(const TBytes& b) {
    if (StartsWith(b, "\xFF\xD8\xFF", 3)) return "a JPEG picture";
    if (StartsWith(b, "\x89PNG", 4)) return "a PNG picture";
    if (StartsWith(b, "MThd", 4)) return "a MIDI song";
    if (StartsWith(b, "#!", 2)) return "a script";
    if (StartsWith(b, "MZ", 2)) return "a Windows program";
    if (b.empty()) return "empty";
    return "not a program";
}

template <class T>
std::optional<T> At(const TBytes& b, std::uint64_t offset) {
    if (offset > b.size() || b.size() - offset < sizeof(T)) return std::nullopt;
    T v;
    std::memcpy(&v, b.data() + offset, sizeof(T));
    return v;
}

// The section headers of an ELF64 little-endian file; checks every offset.
bool HasIdentitySection(const TBytes& b, const Elf64_Ehdr& h) {
    if (h.e_shentsize != sizeof(Elf64_Shdr) || h.e_shnum == 0 || h.e_shstrndx >= h.e_shnum) return false;
    const auto names = At<Elf64_Shdr>(b, h.e_shoff + std::uint64_t{h.e_shstrndx} * sizeof(Elf64_Shdr));
    if (!names || names->sh_offset > b.size() || b.size() - names->sh_offset < names->sh_size) return false;
    const std::size_t want = std::strlen(kPlayerSection);
    for (unsigned k = 0; k < h.e_shnum; ++k) {
        const auto s = At<Elf64_Shdr>(b, h.e_shoff + std::uint64_t{k} * sizeof(Elf64_Shdr));
        if (!s) return false;
        if (s->sh_name >= names->sh_size || names->sh_size - s->sh_name < want + 1) continue;
        const auto* name = b.data() + names->sh_offset + s->sh_name;
        if (std::memcmp(name, kPlayerSection, want + 1) != 0) continue;
        const bool readOnlyData = s->sh_type == SHT_PROGBITS && (s->sh_flags & SHF_ALLOC) && !(s->sh_flags & SHF_WRITE);
        if (!readOnlyData || s->sh_size < 16 || s->sh_offset > b.size() || b.size() - s->sh_offset < 16) return false;
        return std::memcmp(b.data() + s->sh_offset, kPlayerIdentity, 16) == 0;
    }
    return false;
}

bool IsPlayer(const fs::path& p) {
    std::error_code e;
    if (!fs::is_regular_file(p, e)) return false;
    try {
        CheckPlayer(pzm::ReadFileBytes(p.string()), p.string());
        return true;
    } catch (const pzm::EError&) {
        return false;
    }
}

}  // namespace

void CheckPlayer(const TBytes& b, const std::string& path) {
    const auto refuse = [&](const std::string& what) {
        throw pzm::EError(path + " " + what + ": give --player a Pazzelmoor Gift player program");
    };
    if (!StartsWith(b, ELFMAG, SELFMAG)) refuse("is " + Kind(b) + ", not a player program");
    const auto h = At<Elf64_Ehdr>(b, 0);
    if (!h || h->e_ident[EI_CLASS] != ELFCLASS64 || h->e_ident[EI_DATA] != ELFDATA2LSB)
        refuse("is not a 64-bit program");
    if (h->e_machine != EM_X86_64) refuse("is a program for another processor, not for 64-bit x86");
    if (h->e_type != ET_EXEC && h->e_type != ET_DYN) refuse("is not an executable program");
    if (!HasIdentitySection(b, *h)) refuse("is a program but not a Pazzelmoor Gift player");
}

TDefaultPlayer FindDefaultPlayer(const std::string& self, bool midiSong) {
    const fs::path dir = fs::path(self).parent_path();
    const std::string portable = midiSong ? "pazzelmoor-gift-portable" : "pazzelmoor-gift-portable-nomidi";
    for (const fs::path& p :
         {dir / "../lib/pazzelmoor-gift" / portable, dir / "../portable" / portable, dir / "../../portable" / portable})
        if (IsPlayer(p)) return {p.lexically_normal().string(), true};
    for (const fs::path& p :
         {dir / "../../app/pazzelmoor-gift-stripped", dir / "../app/pazzelmoor-gift-stripped", dir / "pazzelmoor-gift"})
        if (IsPlayer(p)) return {p.lexically_normal().string(), false};
    throw pzm::EError("no player found beside " + self + ": give one with --player");
}

}  // namespace giftpack
