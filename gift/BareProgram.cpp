#include "gift/BareProgram.h"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gift/ReadFile.h"
#include "platform/Errors.h"
#include "portable/launcher/RuntimeRecord.h"

namespace pzm {

namespace {

// The section table of a program far beyond any real one: refused unread.
constexpr unsigned kMaxSections = 4096;
// A portable player's launcher is a small static program; a larger image is
// not searched for its runtime record.
constexpr long long kMaxLauncherBytes = 64LL << 20;

// Reads exactly size bytes at offset into a table or header (EReadError).
void ReadInto(const TReadFile& file, long long offset, void* to, std::size_t size) {
    file.ReadAt(offset, static_cast<std::uint8_t*>(to), size);
}

// Where the block of size bytes at offset ends, or -1 when it does not lie
// inside the file (checked without overflow).
long long BlockEnd(unsigned long long offset, unsigned long long size, long long fileSize) {
    const auto limit = static_cast<unsigned long long>(fileSize);
    if (offset > limit || size > limit - offset) return -1;
    return static_cast<long long>(offset + size);
}

// The end of every block of a table, or -1 when one lies outside the file.
template <typename T, typename F>
long long LastEnd(const std::vector<T>& table, F block, long long fileSize) {
    long long end = 0;
    for (const T& entry : table) {
        const auto [offset, size] = block(entry);
        const long long e = BlockEnd(offset, size, fileSize);
        if (e < 0) return -1;
        end = std::max(end, e);
    }
    return end;
}

// Whether the program's image (imageEnd bytes) is a portable player's
// launcher whose runtime, which follows the image, ends the file: its filled
// runtime record, inside the image, names the runtime right behind it.
bool RuntimeEndsFile(const TReadFile& file, long long imageEnd, long long size) {
    if (imageEnd > kMaxLauncherBytes) return false;
    std::string image(static_cast<std::size_t>(imageEnd), '\0');
    ReadInto(file, 0, image.data(), image.size());
    const std::string_view magic(launch::kRuntimeRecordMagic, sizeof launch::kRuntimeRecordMagic - 1);
    for (std::size_t at = image.find(magic); at != std::string::npos; at = image.find(magic, at + 1)) {
        if (at + sizeof(launch::TRuntimeRecord) > image.size()) break;
        launch::TRuntimeRecord r;
        std::memcpy(&r, image.data() + at, sizeof r);
        const auto end = static_cast<unsigned long long>(imageEnd);
        if (!r.Filled() || r.ManifestOffset != end || r.DataOffset < end || r.DataOffset - end != r.ManifestSize)
            continue;
        return BlockEnd(r.DataOffset, r.DataSize, size) == size;
    }
    return false;
}

// IsBareProgram for a file open for reading.
bool IsBare(const TReadFile& file) {
    const long long size = file.Size();
    Elf64_Ehdr eh{};
    if (size < static_cast<long long>(sizeof eh)) return false;
    ReadInto(file, 0, &eh, sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return false;
    if (eh.e_phentsize != sizeof(Elf64_Phdr) || (eh.e_shnum > 0 && eh.e_shentsize != sizeof(Elf64_Shdr)) ||
        eh.e_shnum > kMaxSections)
        return false;

    const long long phEnd = BlockEnd(eh.e_phoff, std::uint64_t{eh.e_phnum} * sizeof(Elf64_Phdr), size);
    const long long shEnd = BlockEnd(eh.e_shoff, std::uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr), size);
    if (phEnd < 0 || shEnd < 0) return false;

    std::vector<Elf64_Phdr> segments(eh.e_phnum);
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    ReadInto(file, static_cast<long long>(eh.e_phoff), segments.data(), segments.size() * sizeof(Elf64_Phdr));
    ReadInto(file, static_cast<long long>(eh.e_shoff), sections.data(), sections.size() * sizeof(Elf64_Shdr));
    // Sections without file contents (.bss) take no bytes.
    std::erase_if(sections, [](const Elf64_Shdr& s) { return s.sh_type == SHT_NOBITS; });
    const long long segmentsEnd = LastEnd(
        segments,
        [](const Elf64_Phdr& s) {
            return std::pair{s.p_offset, s.p_filesz};
        },
        size);
    const long long sectionsEnd = LastEnd(
        sections,
        [](const Elf64_Shdr& s) {
            return std::pair{s.sh_offset, s.sh_size};
        },
        size);
    if (segmentsEnd < 0 || sectionsEnd < 0) return false;
    const long long end = std::max({static_cast<long long>(sizeof eh), phEnd, shEnd, segmentsEnd, sectionsEnd});
    return end == size || RuntimeEndsFile(file, end, size);
}

}  // namespace

bool IsBareProgram(const std::string& path) {
    // A file that cannot be opened or read as a whole is no bare program.
    try {
        return IsBare(TReadFile(path));
    } catch (const EError&) {
        return false;
    }
}

}  // namespace pzm
