/*
 * Decides whether a file is a player program a gift can stand behind, and finds one when the user
 * names none. The test is written once, in Check, against a small reader interface, so it runs
 * alike on bytes in memory and on a file read block by block. It goes from the ELF magic to the
 * header fields and then to the section table, where the identity section has to be found.
 * FindDefaultPlayer runs the same test on a list of places and takes the first that passes.
 */
#include "tools/giftpack/PlayerCheck.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/Errors.h"
#include "platform/OwnedFd.h"

namespace giftpack {

namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<std::uint8_t>;

// What CheckPlayer looks at: the few blocks of a file that tell a player,
// read from memory or, in the search for the default player, at their
// offsets in the file, so that a large candidate is not read whole.
class TPlayerBytes {
public:
    virtual ~TPlayerBytes() = default;
    virtual std::uint64_t Size() const = 0;
    // n bytes at offset, a range inside Size(); EError when they cannot be read.
    virtual void Read(std::uint64_t offset, void* to, std::size_t n) const = 0;
};

class TMemoryBytes : public TPlayerBytes {
public:
    // Keeps a reference, so the vector must outlive this object.
    explicit TMemoryBytes(const TBytes& b) : FB(b) {}
    std::uint64_t Size() const override { return FB.size(); }
    void Read(std::uint64_t offset, void* to, std::size_t n) const override {
        if (n > 0) std::memcpy(to, FB.data() + offset, n);  // an empty block has no data pointer
    }

private:
    const TBytes& FB;
};

class TFileBytes : public TPlayerBytes {
public:
    explicit TFileBytes(const std::string& path) : FFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (FFd.Get() < 0 || ::fstat(FFd.Get(), &st) != 0) throw pzm::EError("Cannot open file " + path);
        FSize = static_cast<std::uint64_t>(st.st_size);
    }
    std::uint64_t Size() const override { return FSize; }
    void Read(std::uint64_t offset, void* to, std::size_t n) const override {
        auto* at = static_cast<std::uint8_t*>(to);
        while (n > 0) {
            const ssize_t got = ::pread(FFd.Get(), at, n, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            // Zero means the file ended before the range did, for instance because it shrank after
            // fstat; without this test the loop would never finish.
            if (got <= 0) throw pzm::EError("Stream read error");
            at += got;
            offset += static_cast<std::uint64_t>(got);
            n -= static_cast<std::size_t>(got);
        }
    }

private:
    pzm::TOwnedFd FFd;
    std::uint64_t FSize = 0;
};

// The first bytes, at most n.
TBytes Head(const TPlayerBytes& b, std::size_t n) {
    TBytes head(static_cast<std::size_t>(std::min<std::uint64_t>(b.Size(), n)));
    b.Read(0, head.data(), head.size());
    return head;
}

bool StartsWith(const TBytes& b, const char* magic, std::size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// What a file that is not an ELF program looks like, for the message (from
// its first four bytes).
std::string Kind(const TBytes& b) {
    if (StartsWith(b, "\xFF\xD8\xFF", 3)) return "a JPEG picture";
    if (StartsWith(b, "\x89PNG", 4)) return "a PNG picture";
    if (StartsWith(b, "MThd", 4)) return "a MIDI song";
    if (StartsWith(b, "#!", 2)) return "a script";
    if (StartsWith(b, "MZ", 2)) return "a Windows program";
    if (b.empty()) return "empty";
    return "not a program";
}

// Subtracts because offset + size could wrap around with values taken from a file. With 100 bytes,
// offset 96 and size 8, only 4 are left and the range is refused.
bool Inside(const TPlayerBytes& b, std::uint64_t offset, std::uint64_t size) {
    return offset <= b.Size() && b.Size() - offset >= size;
}

// Copies the bytes into a T, so the offset need not be aligned; T has to be trivially copyable.
template <class T>
std::optional<T> At(const TPlayerBytes& b, std::uint64_t offset) {
    if (!Inside(b, offset, sizeof(T))) return std::nullopt;
    T v;
    b.Read(offset, &v, sizeof(T));
    return v;
}

// The section headers of an ELF64 little-endian file; checks every offset.
bool HasIdentitySection(const TPlayerBytes& b, const Elf64_Ehdr& h) {
    // e_shstrndx picks the section that holds the names, so it must itself be a valid index.
    if (h.e_shentsize != sizeof(Elf64_Shdr) || h.e_shnum == 0 || h.e_shstrndx >= h.e_shnum) return false;
    const auto names = At<Elf64_Shdr>(b, h.e_shoff + std::uint64_t{h.e_shstrndx} * sizeof(Elf64_Shdr));
    if (!names || !Inside(b, names->sh_offset, names->sh_size)) return false;
    // The headers that lie inside the file, read at once; the search ends
    // at the first that does not.
    const std::uint64_t inside =
        h.e_shoff > b.Size() ? 0 : std::min<std::uint64_t>(h.e_shnum, (b.Size() - h.e_shoff) / sizeof(Elf64_Shdr));
    if (inside == 0) return false;
    std::vector<Elf64_Shdr> headers(static_cast<std::size_t>(inside));
    b.Read(h.e_shoff, headers.data(), headers.size() * sizeof(Elf64_Shdr));
    const std::size_t want = std::strlen(kPlayerSection);
    // The extra byte holds the terminating zero, so the comparison takes in the end of the name:
    // 12 bytes for the 11 characters of .pzm_player, and a longer name that starts alike does not
    // match.
    std::vector<char> name(want + 1);
    for (const Elf64_Shdr& s : headers) {
        if (s.sh_name >= names->sh_size || names->sh_size - s.sh_name < want + 1) continue;
        b.Read(names->sh_offset + s.sh_name, name.data(), name.size());
        if (std::memcmp(name.data(), kPlayerSection, want + 1) != 0) continue;
        const bool readOnlyData = s.sh_type == SHT_PROGBITS && (s.sh_flags & SHF_ALLOC) && !(s.sh_flags & SHF_WRITE);
        // The first section of that name decides: if its type, flags or size are wrong, the search
        // ends. A section longer than 16 bytes passes, as only its first 16 are compared.
        if (!readOnlyData || s.sh_size < 16 || !Inside(b, s.sh_offset, 16)) return false;
        char identity[16];
        b.Read(s.sh_offset, identity, sizeof identity);
        return std::memcmp(identity, kPlayerIdentity, 16) == 0;
    }
    return false;
}

void Check(const TPlayerBytes& b, const std::string& path) {
    // Always throws, so the tests below need no return, and h is known to hold a header once its
    // own test is past.
    const auto refuse = [&](const std::string& what) {
        throw pzm::EError(path + " " + what + ": give --player a Pazzelmoor Gift player program");
    };
    const TBytes head = Head(b, SELFMAG);
    if (!StartsWith(head, ELFMAG, SELFMAG)) refuse("is " + Kind(head) + ", not a player program");
    const auto h = At<Elf64_Ehdr>(b, 0);
    if (!h || h->e_ident[EI_CLASS] != ELFCLASS64 || h->e_ident[EI_DATA] != ELFDATA2LSB)
        refuse("is not a 64-bit program");
    if (h->e_machine != EM_X86_64) refuse("is a program for another processor, not for 64-bit x86");
    // Position-independent executables have the type ET_DYN, as shared libraries do; the identity
    // section tells them apart.
    if (h->e_type != ET_EXEC && h->e_type != ET_DYN) refuse("is not an executable program");
    if (!HasIdentitySection(b, *h)) refuse("is a program but not a Pazzelmoor Gift player");
}

bool IsPlayer(const fs::path& p) {
    // The error_code form returns false for a missing path instead of throwing, and a directory or
    // pipe is never opened.
    std::error_code e;
    if (!fs::is_regular_file(p, e)) return false;
    try {
        Check(TFileBytes(p.string()), p.string());
        return true;
    } catch (const pzm::EError&) {
        return false;
    }
}

}  // namespace

void CheckPlayer(const TBytes& b, const std::string& path) { Check(TMemoryBytes(b), path); }

TDefaultPlayer FindDefaultPlayer(const std::string& self, bool midiSong) {
    const fs::path dir = fs::path(self).parent_path();
    const std::string portable = midiSong ? "pazzelmoor-gift-portable" : "pazzelmoor-gift-portable-nomidi";
    // The order is the preference. For /usr/bin/giftpack the first candidate, with its ".." folded
    // away, is returned as /usr/lib/pazzelmoor-gift/pazzelmoor-gift-portable when midiSong is set.
    for (const fs::path& p :
         {dir / "../lib/pazzelmoor-gift" / portable, dir / "../portable" / portable, dir / "../../portable" / portable})
        if (IsPlayer(p)) return {p.lexically_normal().string(), true};
    // Reached only if no portable player passed; midiSong plays no part here.
    for (const fs::path& p :
         {dir / "../../app/pazzelmoor-gift-stripped", dir / "../app/pazzelmoor-gift-stripped", dir / "pazzelmoor-gift"})
        if (IsPlayer(p)) return {p.lexically_normal().string(), false};
    throw pzm::EError("no player found beside " + self + ": give one with --player");
}

}  // namespace giftpack
