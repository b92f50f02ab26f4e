/*
 * Loads little-endian ELF32 and ELF64 files into an image sink. ParseElf takes bytes in memory and
 * ReadElfFile an open file; both wrap their input in Bytes and hand it to an ElfParser. Its Run
 * checks the header, gathers the loadable segments, turns sections or segments into a list of
 * pieces and copies those to the sink. The list is complete before the first byte is stored, so a
 * malformed table fails with the sink untouched. When two pieces disagree about a byte, the list
 * is walked again with a watching sink to name the earlier one.
 */
#include "core/image/formats/ElfReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/base/Format.h"
#include "core/image/formats/HexText.h"
#include "core/image/formats/ImageSink.h"
#include "core/image/formats/WholeFile.h"

namespace tarkon {
namespace {

// Values of the class byte at file offset 4; the two encodings below are values of the byte at
// offset 5.
constexpr uint8_t kClass32 = 1;
constexpr uint8_t kClass64 = 2;
constexpr uint8_t kLittleEndian = 1;
constexpr uint8_t kBigEndian = 2;
constexpr uint32_t kLoadSegment = 1;         // PT_LOAD
constexpr uint16_t kExtendedCount = 0xFFFF;  // PN_XNUM: the count is in section 0's sh_info
constexpr uint32_t kNoBits = 8;              // SHT_NOBITS: memory the file holds no bytes for
constexpr uint64_t kAllocated = 2;           // SHF_ALLOC

// Where the fields sit in the two classes; the names are those of the ELF headers.
struct Layout {
  // Once the file is known to hold this many bytes, the header fields below can be read without
  // further checks.
  std::size_t headerSize;
  std::size_t phoff, shoff, phentsize, phnum, shentsize, shnum;
  // Width of the fields that grow with the class: file offsets, addresses, sizes and section
  // flags. Counts and types keep their 2 or 4 bytes.
  std::size_t addressBytes;  // 4 or 8
  // A file may state larger entries; the parser steps by the stated size and only insists on at
  // least this many bytes.
  std::size_t entrySize;     // minimal program header entry
  std::size_t pType, pOffset, pPaddr, pFilesz, pMemsz;
  std::size_t sectionEntrySize, shInfo;
  std::size_t shstrndx, shName, shType, shFlags, shOffset, shSize;
};

// The values follow the member order of Layout, so a member added there needs a value at the same
// place in both tables.
constexpr Layout kElf32{52, 28, 32, 42, 44, 46, 48, 4, 32, 0,  4,
                        12, 16, 20, 40, 28, 50, 0,  4, 8,  16, 20};
// ELF64 puts p_flags right after p_type, so p_offset starts at 8 and p_paddr at 24.
constexpr Layout kElf64{64, 32, 40, 54, 56, 58, 60, 8, 56, 0,  8,
                        24, 32, 40, 64, 44, 62, 0,  4, 8,  24, 32};

// Bytes of the file that go to one address range: a section, or a part of a segment.
struct Piece {
  std::string what;  // "section .text", "segment 1": how errors name it
  uint64_t address;
  // The range [offset, offset + count) has been checked against the file by the time a Piece is
  // built, because CopyTo does not check it.
  uint64_t offset;
  uint64_t count;
};

// A PT_LOAD segment's file bytes and where they load.
struct Segment {
  // index is the place in the program header table, counting entries of other types too: a PT_LOAD
  // that follows one PT_NOTE has index 1, even as the first Segment kept.
  uint64_t index, offset, paddr, filesz;
};

// Little-endian fields of the file, held in memory or read from the file as they are needed:
// only the headers and the segment bytes that land in the image are ever read. Callers check
// every range against Size() first.
class Bytes {
 public:
  // m_in stays null here, which is how CopyTo and Fetch tell memory from a file.
  explicit Bytes(std::span<const uint8_t> file) : m_file(file), m_size(file.size()) {}
  // Only a pointer to the stream is kept, so the stream must outlive this object. Each fetch moves
  // its read position.
  Bytes(std::ifstream& in, uint64_t size) : m_in(&in), m_size(size) {}

  uint64_t Size() const { return m_size; }
  // True when [offset, offset + count) lies inside the file, without overflow.
  bool Holds(uint64_t offset, uint64_t count) const {
    // Subtracting after the first test avoids a wrapping sum: with m_size 100, offset 90 and count
    // 2^64 - 80, offset + count would wrap to 10 and seem to fit.
    return offset <= m_size && count <= m_size - offset;
  }
  // width must be at most 8, the size of raw.
  uint64_t Read(uint64_t offset, std::size_t width) const {
    std::array<uint8_t, 8> raw{};
    Fetch(offset, raw.data(), width);
    uint64_t value = 0;
    // Runs from the last byte to the first, so the first ends up lowest whatever the host's byte
    // order: 7F 45 4C 46 gives 0x464C457F.
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | raw[i];
    return value;
  }
  // Hands count bytes from offset to the sink at address; from a file, only the part the
  // sink keeps is read, in pieces, and the rest is counted.
  void CopyTo(formats::ImageSink& sink, uint64_t address, uint64_t offset, uint64_t count) const {
    if (m_in == nullptr) {
      // Store clips to the window and counts the rest itself, so bytes in memory need no splitting
      // here.
      sink.Store(address, m_file.data() + offset, static_cast<std::size_t>(count));
      return;
    }
    // Clipping before reading spares the file access for bytes the sink would drop. With a window
    // ending at 0x08010000, a piece of 0x200 bytes at 0x0800FF00 has 0x100 bytes read and 0x100
    // skipped.
    const uint64_t first = std::max(address, sink.WindowStart());
    const uint64_t stop = std::min(address + count, sink.WindowEnd());
    if (first < stop) {
      // At most 64 KiB at a time, so a large segment needs no buffer of its own size.
      std::vector<uint8_t> piece(
          static_cast<std::size_t>(std::min<uint64_t>(stop - first, 1 << 16)));
      for (uint64_t at = first; at < stop;) {
        const auto n = static_cast<std::size_t>(std::min<uint64_t>(piece.size(), stop - at));
        Fetch(offset + (at - address), piece.data(), n);
        sink.Store(at, piece.data(), n);
        at += n;
      }
      // Store never sees the clipped ends, so they are reported here; a successful load then
      // counts the same outside bytes as one from memory.
      if (address < first) sink.Skip(address, first - address);
      if (stop < address + count) sink.Skip(stop, address + count - stop);
    } else {
      sink.Skip(address, count);
    }
  }
  // A file that could not be read where its size said it could.
  bool Failed() const { return m_failed; }

 private:
  // A short read is not reported to the caller: it sets m_failed, and Run looks at that flag once
  // parsing is over.
  void Fetch(uint64_t offset, uint8_t* out, std::size_t count) const {
    if (m_in == nullptr) {
      std::memcpy(out, m_file.data() + offset, count);
      return;
    }
    m_in->seekg(static_cast<std::streamoff>(offset));
    m_in->read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(m_in->gcount()) != count) {
      m_failed = true;
      // A stream left in the failed state would refuse the later seeks and reads.
      m_in->clear();
      // Callers go on with defined values, zeros, until Run discards the result.
      std::memset(out, 0, count);
    }
  }

  std::span<const uint8_t> m_file;
  std::ifstream* m_in = nullptr;
  uint64_t m_size;
  // Mutable because the const readers must record a failure; once set, it stays set.
  mutable bool m_failed = false;
};

class ElfParser {
 public:
  // bytes and the characters behind displayName are only referred to and must outlive the parser.
  // The sink is a copy, so the totals of the load are in m_sink.
  ElfParser(const Bytes& bytes, formats::ImageSink sink, std::string_view displayName)
      : m_bytes(bytes), m_sink(sink), m_displayName(displayName) {}

  LoadResult Run() {
    std::string reason;
    const bool parsed = Parse(reason);
    // Tested before the parse result: the zeros that stand in for unread bytes can make Parse fail
    // with a misleading reason, or even succeed.
    if (m_bytes.Failed()) {
      return formats::Failure(formats::FileError(m_displayName, "cannot read the file"));
    }
    if (!parsed) return formats::Failure(formats::FileError(m_displayName, reason));
    LoadResult result = m_sink.Finish();
    result.warnings = std::move(m_warnings);
    return result;
  }

 private:
  // Stops at the first problem, with reason set. The order of the checks matters: the class picks
  // the layout, the layout gives the header size, and only then may the header fields be read.
  bool Parse(std::string& reason) {
    // The first 16 bytes, e_ident, are laid out alike in both classes, so they can be read before
    // the class is known.
    if (!m_bytes.Holds(0, 16) || m_bytes.Read(0, 4) != 0x464C457F) {
      reason = "not an ELF file (the ELF signature is missing)";
      return false;
    }
    const auto elfClass = static_cast<uint8_t>(m_bytes.Read(4, 1));
    const auto encoding = static_cast<uint8_t>(m_bytes.Read(5, 1));
    if (elfClass != kClass32 && elfClass != kClass64) {
      reason = Format("unknown ELF class %u (expected 1 for ELF32 or 2 for ELF64)", elfClass);
      return false;
    }
    if (encoding == kBigEndian) {
      reason = "big-endian ELF files are not supported";
      return false;
    }
    if (encoding != kLittleEndian) {
      reason = Format("unknown ELF data encoding %u", encoding);
      return false;
    }
    const Layout& l = elfClass == kClass32 ? kElf32 : kElf64;
    if (!m_bytes.Holds(0, l.headerSize)) {
      reason = Format("the file ends inside the ELF header (%llu of %zu bytes)",
                      static_cast<unsigned long long>(m_bytes.Size()), l.headerSize);
      return false;
    }

    const uint64_t phoff = m_bytes.Read(l.phoff, l.addressBytes);
    const uint64_t entrySize = m_bytes.Read(l.phentsize, 2);
    uint64_t count = m_bytes.Read(l.phnum, 2);
    if (count == kExtendedCount && !SectionZeroInfo(l, count, reason)) return false;
    if (count == 0) {
      reason = "the file has no program headers, so nothing to load (is it a linked executable?)";
      return false;
    }
    if (entrySize < l.entrySize) {
      reason = Format("program header entries of %llu bytes are too small (at least %zu)",
                      static_cast<unsigned long long>(entrySize), l.entrySize);
      return false;
    }
    // count has at most 32 bits and entrySize 16, so the product fits in 64 bits.
    if (!m_bytes.Holds(phoff, count * entrySize)) {
      reason = TableOutside("program", phoff, count, entrySize, "");
      return false;
    }

    std::vector<Segment> segments;
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t entry = phoff + i * entrySize;
      if (m_bytes.Read(entry + l.pType, 4) != kLoadSegment) continue;
      const uint64_t offset = m_bytes.Read(entry + l.pOffset, l.addressBytes);
      const uint64_t paddr = m_bytes.Read(entry + l.pPaddr, l.addressBytes);
      const uint64_t filesz = m_bytes.Read(entry + l.pFilesz, l.addressBytes);
      const uint64_t memsz = m_bytes.Read(entry + l.pMemsz, l.addressBytes);
      // Comes before the range check, so an empty segment whose offset points past the end of the
      // file is passed over, not refused.
      if (filesz == 0) continue;  // .bss and the like: nothing in the file to program
      // The opposite, memsz above filesz, is normal: the excess is memory to be zeroed at run
      // time, for which nothing is loaded.
      if (filesz > memsz) {
        reason = Format("segment %llu holds 0x%llX bytes in the file but only 0x%llX in memory",
                        static_cast<unsigned long long>(i), static_cast<unsigned long long>(filesz),
                        static_cast<unsigned long long>(memsz));
        return false;
      }
      if (!m_bytes.Holds(offset, filesz)) {
        reason =
            Format("segment %llu (offset 0x%llX, 0x%llX bytes) lies outside the file (%llu bytes)",
                   static_cast<unsigned long long>(i), static_cast<unsigned long long>(offset),
                   static_cast<unsigned long long>(filesz),
                   static_cast<unsigned long long>(m_bytes.Size()));
        return false;
      }
      segments.push_back({i, offset, paddr, filesz});
    }
    if (segments.empty()) {
      reason = "the file has no loadable segment with data";
      return false;
    }

    std::vector<Piece> pieces;
    const uint64_t shoff = m_bytes.Read(l.shoff, l.addressBytes);
    const uint64_t sectionCount = m_bytes.Read(l.shnum, 2);
    if (shoff != 0 && sectionCount != 0) {
      if (!SectionPieces(l, segments, pieces, reason)) return false;
      // Without this check, a file whose sections were all passed over would count as a successful
      // load of nothing.
      if (pieces.empty()) {
        reason = "the file has no allocated section with contents in a loadable segment";
        return false;
      }
    } else {
      // Without section headers the segments are all there is; the headers themselves are
      // never data, even where a segment covers them.
      m_warnings.push_back({std::string(m_displayName), 0,
                            formats::FileError(m_displayName,
                                               "the file has no section headers; its loadable "
                                               "segments are loaded instead, but for the ELF "
                                               "and program headers")});
      SegmentPieces(segments, {{0, l.headerSize}, {phoff, phoff + count * entrySize}}, pieces);
    }
    const std::size_t halted = StorePieces(m_sink, pieces);
    if (halted < pieces.size()) {
      // Read again, storing nothing, for the piece that gave the address its first byte.
      formats::ImageSink watch = m_sink.WatchFor(m_sink.conflictAddress());
      // The same pieces in the same order halt the watching sink at the first one covering the
      // address. That one comes before pieces[halted], since the byte had already been written
      // when the conflict arose.
      const std::size_t first = StorePieces(watch, pieces);
      reason = Format(
          "%s: the byte 0x%02X for address 0x%08llX differs from the byte 0x%02X "
          "that %s gave it",
          pieces[halted].what.c_str(), m_sink.conflictGiven(),
          static_cast<unsigned long long>(m_sink.conflictAddress()), m_sink.conflictHeld(),
          first < pieces.size() ? pieces[first].what.c_str() : "another part");
      return false;
    }
    return true;
  }

  // more is appended to the sentence; the section table uses it because its caller tests entry
  // size and range in one condition.
  std::string TableOutside(const char* which, uint64_t offset, uint64_t count, uint64_t entrySize,
                           const char* more) const {
    return Format(
        "the %s header table (offset 0x%llX, %llu entries of %llu bytes) lies outside "
        "the file (%llu bytes)%s",
        which, static_cast<unsigned long long>(offset), static_cast<unsigned long long>(count),
        static_cast<unsigned long long>(entrySize), static_cast<unsigned long long>(m_bytes.Size()),
        more);
  }

  // Stores the pieces in order; the index of the piece at which the sink halted, or the count.
  std::size_t StorePieces(formats::ImageSink& sink, const std::vector<Piece>& pieces) const {
    // The sink is a parameter because Parse walks the list with m_sink first and, after a
    // conflict, with the watching sink.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      m_bytes.CopyTo(sink, pieces[i].address, pieces[i].offset, pieces[i].count);
      // Asked after each piece, so the index returned is that of the piece that caused the halt.
      if (sink.Halted()) return i;
    }
    return pieces.size();
  }

  // The allocated sections with contents, each at its load address: the segment holding its
  // file bytes gives it.
  bool SectionPieces(const Layout& l, const std::vector<Segment>& segments,
                     std::vector<Piece>& pieces, std::string& reason) {
    const uint64_t shoff = m_bytes.Read(l.shoff, l.addressBytes);
    const uint64_t entrySize = m_bytes.Read(l.shentsize, 2);
    const uint64_t count = m_bytes.Read(l.shnum, 2);
    // The minimum depends on the class: entries of 40 bytes are enough for ELF32 but too small for
    // ELF64, which needs 64.
    if (entrySize < l.sectionEntrySize || !m_bytes.Holds(shoff, count * entrySize)) {
      reason =
          TableOutside("section", shoff, count, entrySize, " or has entries that are too small");
      return false;
    }
    const uint64_t names = m_bytes.Read(l.shstrndx, 2);
    // An index outside the table gives 0, which SectionName takes as having no name table. Names
    // only serve messages, so this does not stop the load.
    const uint64_t namesOffset =
        names < count ? m_bytes.Read(shoff + names * entrySize + l.shOffset, l.addressBytes) : 0;
    // Section 0 is the reserved null entry of every ELF section table.
    for (uint64_t i = 1; i < count; ++i) {
      const uint64_t entry = shoff + i * entrySize;
      const uint64_t flags = m_bytes.Read(entry + l.shFlags, l.addressBytes);
      const uint64_t offset = m_bytes.Read(entry + l.shOffset, l.addressBytes);
      const uint64_t size = m_bytes.Read(entry + l.shSize, l.addressBytes);
      // Decided before the range check, because the size of a SHT_NOBITS section counts memory and
      // may well exceed the file.
      if ((flags & kAllocated) == 0 || m_bytes.Read(entry + l.shType, 4) == kNoBits || size == 0) {
        continue;
      }
      const std::string what =
          "section " + SectionName(namesOffset, m_bytes.Read(entry + l.shName, 4), i);
      if (!m_bytes.Holds(offset, size)) {
        reason = Format("%s (offset 0x%llX, 0x%llX bytes) lies outside the file (%llu bytes)",
                        what.c_str(), static_cast<unsigned long long>(offset),
                        static_cast<unsigned long long>(size),
                        static_cast<unsigned long long>(m_bytes.Size()));
        return false;
      }
      // Matches by file range and not by address, since a section's own address is where it runs.
      // The first segment holding the whole section wins. For a segment at offset 0x1000 with
      // 0x200 bytes, a section at 0x1100 fits with size 0x100 but not with 0x101.
      const auto holder = std::find_if(segments.begin(), segments.end(), [&](const Segment& s) {
        return offset >= s.offset && offset - s.offset <= s.filesz &&
               size <= s.filesz - (offset - s.offset);
      });
      if (holder == segments.end()) {
        m_warnings.push_back(
            {std::string(m_displayName), 0,
             formats::FileError(m_displayName,
                                what + " is allocated but lies in no loadable segment, so it "
                                       "has no load address and is not loaded")});
        continue;
      }
      // The section keeps its distance from the segment's start: offset 0x1100 in a segment at
      // offset 0x1000 with p_paddr 0x08004000 loads at 0x08004100.
      pieces.push_back({what, holder->paddr + (offset - holder->offset), offset, size});
    }
    return true;
  }

  // The segments' file bytes without the excluded file ranges [from, to).
  static void SegmentPieces(const std::vector<Segment>& segments,
                            std::vector<std::pair<uint64_t, uint64_t>> excluded,
                            std::vector<Piece>& pieces) {
    // Sorted by start, so one forward pass with at can cut the ranges out.
    std::sort(excluded.begin(), excluded.end());
    for (const Segment& s : segments) {
      const std::string what = Format("segment %llu", static_cast<unsigned long long>(s.index));
      // at is the first file offset not yet dealt with. Given a segment at offset 0 with 0x1000
      // bytes and the excluded ranges [0, 52) and [52, 116), it moves to 52, then 116, and one
      // piece remains, loading at paddr + 116.
      uint64_t at = s.offset;
      const uint64_t end = s.offset + s.filesz;
      for (const auto& [from, to] : excluded) {
        if (to <= at || from >= end) continue;
        if (from > at) pieces.push_back({what, s.paddr + (at - s.offset), at, from - at});
        // max keeps at from moving back when one excluded range lies inside another.
        at = std::max(at, to);
      }
      // at reaches or passes end when an excluded range covers the segment's tail; no piece is
      // added then.
      if (at < end) pieces.push_back({what, s.paddr + (at - s.offset), at, end - at});
    }
  }

  // The section's name from the section name table, or its number when it has none there.
  std::string SectionName(uint64_t table, uint64_t name, uint64_t index) const {
    // Keeps a name without a terminator from pulling the rest of the file into a message.
    constexpr std::size_t kLongest = 64;
    std::string text;
    if (table != 0) {
      for (uint64_t at = table + name; text.size() < kLongest && m_bytes.Holds(at, 1); ++at) {
        const auto c = static_cast<char>(m_bytes.Read(at, 1));
        if (c == '\0') break;
        text += c;
      }
    }
    if (text.empty()) return Format("%llu", static_cast<unsigned long long>(index));
    return text;
  }

  // With PN_XNUM the real program header count is sh_info of section header 0.
  bool SectionZeroInfo(const Layout& l, uint64_t& count, std::string& reason) const {
    // Only entry 0 has to lie in the file here; SectionPieces checks the whole table later.
    const uint64_t shoff = m_bytes.Read(l.shoff, l.addressBytes);
    const uint64_t shentsize = m_bytes.Read(l.shentsize, 2);
    if (shoff == 0 || shentsize < l.sectionEntrySize || !m_bytes.Holds(shoff, l.sectionEntrySize)) {
      reason =
          "the program header count is extended, but section header 0 is missing or lies "
          "outside the file";
      return false;
    }
    // sh_info is 4 bytes wide, so the count can exceed 65535. It can also be 0, which Parse
    // refuses next.
    count = m_bytes.Read(shoff + l.shInfo, 4);
    return true;
  }

  const Bytes& m_bytes;
  formats::ImageSink m_sink;
  std::string_view m_displayName;
  // Handed over only when the load succeeds; a failure carries its error alone.
  std::vector<FileWarning> m_warnings;
};

}  // namespace

LoadResult ParseElf(std::span<const uint8_t> file, uint32_t base, std::span<uint8_t> buffer,
                    std::string_view displayName) {
  // A named object, because the parser keeps a reference to it for the whole run.
  const Bytes bytes(file);
  return ElfParser(bytes, formats::ImageSink(buffer, base), displayName).Run();
}

LoadResult DoOpenFile_ELF_Routine(const std::filesystem::path& name, uint32_t base,
                                  std::span<uint8_t> buffer) {
  // The first byte of buffer stands for address base; bytes outside the buffer are counted, not
  // stored.
  return ReadElfFile(name, formats::ImageSink(buffer, base));
}

LoadResult ReadElfFile(const std::filesystem::path& name, formats::ImageSink sink) {
  std::ifstream in;
  uint64_t size = 0;
  std::string error;
  if (!formats::OpenInputFile(name, in, size, error)) return formats::Failure(std::move(error));
  const Bytes bytes(in, size);
  // Kept in a variable because the parser holds only a view of it.
  const std::string displayName = formats::DisplayName(name);
  return ElfParser(bytes, sink, displayName).Run();
}

}  // namespace tarkon
