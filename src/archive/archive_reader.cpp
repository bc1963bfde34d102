#include "archive/archive_reader.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive/code_page.h"
#include "archive/lz_decode.h"
#include "archive/plain_stream.h"
#include "os/byte_order.h"
#include "os/os_file.h"

struct ArchiveState {
  bool wideLayout;  // version 6: 64-bit fields
  int version;
  uint32_t tableBlockSize;
  uint64_t dataStartOffset;
  uint64_t nameTableOffset;
  uint64_t fileTableOffset;       // from the block's start
  uint64_t directoryTableOffset;  // from the block's start; the root's record is first
  int codePage;
  ArchiveKey key;
  PlainStream stream;
  std::unique_ptr<uint8_t[]> block;
  size_t entrySize;
  size_t recordSize;
};

struct ArchiveFile {
  ArchiveState* archive;
  ArchiveEntry entry;
  uint64_t dataStart;  // absolute file offset of the stored bytes
  uint64_t position;
  bool atEnd;
  std::unique_ptr<uint8_t[]> contents;  // the decoded contents of a compressed file
  PlainStream stream;
};

namespace {

constexpr uint64_t kAllOnes32 = 0xFFFFFFFFu;
constexpr uint64_t kAllOnes64 = ~uint64_t{0};

// True when [offset, offset + size) lies inside a region of the given length.
bool Inside(uint64_t offset, uint64_t size, uint64_t length) {
  return offset <= length && size <= length - offset;
}

struct DirectoryRecord {
  bool isRoot;   // ParentOffset all ones
  uint64_t parentOffset;
  uint64_t entryCount;
  uint64_t firstEntryOffset;
};

bool ReadDirectory(const ArchiveState& a, uint64_t offset, DirectoryRecord& dir) {
  const uint64_t at = a.directoryTableOffset + offset;
  if (offset > kAllOnes32 || !Inside(at, a.recordSize, a.tableBlockSize)) return false;
  const size_t field = a.recordSize / 4;
  const uint8_t* p = a.block.get() + at;
  const uint64_t parent = ReadLe(p + field, field);
  dir.isRoot = parent == (a.wideLayout ? kAllOnes64 : kAllOnes32);
  dir.parentOffset = parent & kAllOnes32;
  dir.entryCount = ReadLe(p + 2 * field, field) & kAllOnes32;
  dir.firstEntryOffset = ReadLe(p + 3 * field, field) & kAllOnes32;
  // Every entry of the folder must lie inside the block.
  const uint64_t first = a.fileTableOffset + dir.firstEntryOffset;
  return Inside(first, dir.entryCount * a.entrySize, a.tableBlockSize);
}

ArchiveEntry ReadEntry(const ArchiveState& a, const DirectoryRecord& dir, uint64_t index) {
  const uint8_t* p = a.block.get() + a.fileTableOffset + dir.firstEntryOffset + index * a.entrySize;
  ArchiveEntry e{};
  if (a.wideLayout) {
    e.nameOffset = ReadLe(p, 4);
    e.directory = (ReadLe(p + 8, 4) & 0x10) != 0;
    e.creationTime = ReadLe(p + 16, 8);
    e.lastWriteTime = ReadLe(p + 32, 8);
    e.dataOffset = ReadLe(p + 40, 8);
    e.dataSize = ReadLe(p + 48, 8);
    e.storedSize = ReadLe(p + 56, 8);
    e.compressed = e.storedSize != kAllOnes64;
  } else {
    e.nameOffset = ReadLe(p, 4);
    e.directory = (ReadLe(p + 4, 4) & 0x10) != 0;
    e.creationTime = ReadLe(p + 8, 8);
    e.lastWriteTime = ReadLe(p + 24, 8);
    e.dataOffset = ReadLe(p + 32, 4);
    e.dataSize = ReadLe(p + 36, 4);
    e.storedSize = a.version >= 2 ? ReadLe(p + 40, 4) : kAllOnes32;
    e.compressed = a.version >= 2 && e.storedSize != kAllOnes32;
  }
  if (e.directory) e.dataOffset &= kAllOnes32;
  if (!e.compressed) e.storedSize = e.dataSize;
  return e;
}

bool NameMatches(const ArchiveState& a, uint64_t nameOffset, const FoldedName& folded) {
  if (!Inside(nameOffset, 4, a.tableBlockSize)) return false;
  const uint8_t* p = a.block.get() + nameOffset;
  if (ReadLe(p, 2) != folded.unitCount || ReadLe(p + 2, 2) != folded.byteSum) return false;
  const uint64_t bytes = uint64_t{folded.unitCount} * 4;
  return Inside(nameOffset + 4, bytes, a.tableBlockSize) &&
         std::memcmp(p + 4, folded.bytes, bytes) == 0;
}

// The first entry of the folder that is (or is not) a folder and has the folded name.
bool SearchDirectory(const ArchiveState& a, const DirectoryRecord& dir, bool wantDirectory,
                     const FoldedName& folded, ArchiveEntry& found) {
  for (uint64_t i = 0; i < dir.entryCount; ++i) {
    const ArchiveEntry e = ReadEntry(a, dir, i);
    if (e.directory == wantDirectory && NameMatches(a, e.nameOffset, folded)) {
      found = e;
      return true;
    }
  }
  return false;
}

bool IsSeparatorAt(int codePage, const uint8_t* text, size_t length, size_t at) {
  const size_t unit = CodeUnitSize(codePage);
  if (at + unit > length) return false;
  const uint32_t c = CodeUnitAt(codePage, text + at);
  return c == '\\' || c == '/';
}

// Length of the text up to its first zero character.
size_t TextLength(int codePage, const uint8_t* text, size_t length) {
  size_t at = 0;
  const size_t unit = CodeUnitSize(codePage);
  while (at + unit <= length) {
    const size_t n = CharacterLength(codePage, text + at, length - at);
    if (n == unit && CodeUnitAt(codePage, text + at) == 0) return at;
    at += n;
  }
  return at;
}

bool HasSeparator(int codePage, const uint8_t* text, size_t length) {
  for (size_t at = 0; at < length; at += CharacterLength(codePage, text + at, length - at)) {
    if (IsSeparatorAt(codePage, text, length, at)) return true;
  }
  return false;
}

uint64_t KeyPositionOfStoredBytes(const ArchiveFile& f, uint64_t offsetInFile) {
  return f.archive->version >= 5 ? f.entry.dataSize + offsetInFile : f.dataStart + offsetInFile;
}

// The stored bytes lie inside the archive file, so reading them costs no more than the file
// holds. The entry's size is only a claim: the tokens must make exactly that many bytes before
// a buffer of that size is reserved, so that a damaged entry cannot cost more than its bytes.
bool LoadCompressedContents(ArchiveFile& f) {
  const ArchiveEntry& e = f.entry;
  if (e.storedSize < kLzHeaderSize || e.storedSize > SIZE_MAX) return false;
  std::unique_ptr<uint8_t[]> coded(new (std::nothrow) uint8_t[e.storedSize]);
  if (coded == nullptr) return false;
  if (PlainStreamReadAt(f.stream, f.dataStart, coded.get(), e.storedSize) != 0) return false;
  ScrambleXor(coded.get(), e.storedSize, KeyPositionOfStoredBytes(f, 0), f.archive->key);
  const int64_t measured = MeasureLz(coded.get(), e.storedSize);
  if (measured < 0 || static_cast<uint64_t>(measured) != e.dataSize) return false;
  f.contents.reset(new (std::nothrow) uint8_t[e.dataSize == 0 ? 1 : e.dataSize]);
  return f.contents != nullptr &&
         DecodeLz(coded.get(), e.storedSize, f.contents.get(), e.dataSize) ==
             static_cast<int64_t>(e.dataSize);
}

}  // namespace

ArchiveState* OpenArchive(const char16_t* path, const ArchiveKey* key, ArchiveOpenFailure* failure) {
  ArchiveOpenFailure ignored;
  ArchiveOpenFailure& why = failure != nullptr ? *failure : ignored;
  why = ArchiveOpenFailure{};
  auto fail = [&why](ArchiveOpenFailure::What what, uint64_t needed = 0) -> ArchiveState* {
    why.what = what;
    why.needed = needed;
    if (what == ArchiveOpenFailure::kCannotOpen) why.systemReason = OsLastErrorText();
    return nullptr;
  };
  std::unique_ptr<ArchiveState> a(new (std::nothrow) ArchiveState{});
  if (a == nullptr) return fail(ArchiveOpenFailure::kNoMemory);
  if (PlainStreamOpen(a->stream, path) != 0) return fail(ArchiveOpenFailure::kCannotOpen);
  why.fileSize = static_cast<uint64_t>(a->stream.size);
  // From here every failure closes the stream.
  struct StreamCloser {
    ArchiveState* a;
    ~StreamCloser() { if (a) PlainStreamClose(a->stream); }
  } closer{a.get()};

  // The signature under our key, else under the fallback key; the key that passes stays.
  uint8_t header[48];
  const ArchiveKey keys[2] = {key != nullptr ? *key : BuiltInArchiveKey(), FallbackArchiveKey()};
  bool signed_ = false;
  for (const ArchiveKey& k : keys) {
    if (PlainStreamReadAt(a->stream, 0, header, 4) != 0) return fail(ArchiveOpenFailure::kCutShort, 4);
    ScrambleXor(header, 4, 0, k);
    if (header[0] == 0x44 && header[1] == 0x58) {
      a->key = k;
      signed_ = true;
      break;
    }
  }
  if (!signed_) return fail(ArchiveOpenFailure::kNotAnArchive);
  a->version = static_cast<int>(ReadLe(header + 2, 2));
  if (a->version > 6) return fail(ArchiveOpenFailure::kUnknownVersion, static_cast<uint64_t>(a->version));
  a->wideLayout = a->version == 6;
  const size_t rest = a->wideLayout ? 44 : a->version >= 4 ? 24 : 20;
  if (PlainStreamReadAt(a->stream, 4, header + 4, rest) != 0) return fail(ArchiveOpenFailure::kCutShort, 4 + rest);
  ScrambleXor(header + 4, rest, 4, a->key);

  a->tableBlockSize = static_cast<uint32_t>(ReadLe(header + 4, 4));
  uint64_t storedCodePage = 0;
  if (a->wideLayout) {
    a->dataStartOffset = ReadLe(header + 8, 8);
    a->nameTableOffset = ReadLe(header + 16, 8);
    a->fileTableOffset = ReadLe(header + 24, 4);
    a->directoryTableOffset = ReadLe(header + 32, 4);
    storedCodePage = ReadLe(header + 40, 8);
    a->entrySize = 64;
    a->recordSize = 32;
  } else {
    a->dataStartOffset = ReadLe(header + 8, 4);
    a->nameTableOffset = ReadLe(header + 12, 4);
    a->fileTableOffset = ReadLe(header + 16, 4);
    a->directoryTableOffset = ReadLe(header + 20, 4);
    if (a->version >= 4) storedCodePage = ReadLe(header + 24, 4);
    a->entrySize = a->version >= 2 ? 44 : 40;
    a->recordSize = 16;
  }
  a->codePage = EffectiveCodePage(a->version, storedCodePage);

  // The block must lie in the file, and the tables and the root's record inside the block.
  if (!Inside(a->nameTableOffset, a->tableBlockSize, static_cast<uint64_t>(a->stream.size))) {
    // A block past a 64-bit end can only be a damaged offset; one past the file's end is most
    // likely a file that was cut.
    const bool overflows = a->nameTableOffset > kAllOnes64 - a->tableBlockSize;
    return overflows ? fail(ArchiveOpenFailure::kDamagedHeader)
                     : fail(ArchiveOpenFailure::kCutShort, a->nameTableOffset + a->tableBlockSize);
  }
  if (a->fileTableOffset > a->tableBlockSize ||
      !Inside(a->directoryTableOffset, a->recordSize, a->tableBlockSize)) {
    return fail(ArchiveOpenFailure::kDamagedHeader);
  }
  a->block.reset(new (std::nothrow) uint8_t[a->tableBlockSize]);
  if (a->block == nullptr) return fail(ArchiveOpenFailure::kNoMemory);
  if (PlainStreamReadAt(a->stream, a->nameTableOffset, a->block.get(), a->tableBlockSize) != 0) {
    return fail(ArchiveOpenFailure::kCannotOpen);
  }
  ScrambleXor(a->block.get(), a->tableBlockSize, a->version >= 5 ? 0 : a->nameTableOffset, a->key);
  closer.a = nullptr;
  return a.release();
}

void CloseArchive(ArchiveState* archive) {
  if (archive == nullptr) return;
  PlainStreamClose(archive->stream);
  delete archive;
}

int ArchiveCodePage(const ArchiveState* archive) { return archive->codePage; }
int ArchiveVersion(const ArchiveState* archive) { return archive->version; }

bool FindArchiveEntry(ArchiveState* archive, const char* path, size_t length, ArchiveEntry& entry) {
  const ArchiveState& a = *archive;
  const int cp = a.codePage;
  const size_t unit = CodeUnitSize(cp);
  const auto* text = reinterpret_cast<const uint8_t*>(path);
  length = TextLength(cp, text, length);
  // Every lookup starts at the root, so the walk's current folder is a local value.
  DirectoryRecord root;
  if (!ReadDirectory(a, 0, root)) return false;
  DirectoryRecord current = root;
  FoldedName folded;
  size_t componentLength = 0;

  if (!HasSeparator(cp, text, length)) {
    return BuildFoldedName(cp, text, length, folded, componentLength) &&
           SearchDirectory(a, current, false, folded, entry);
  }
  size_t at = 0;
  while (true) {
    if (IsSeparatorAt(cp, text, length, at)) {  // an empty component: back to the root
      current = root;
      at += unit;
      if (at >= length) return false;  // the path names a folder
      continue;
    }
    if (!BuildFoldedName(cp, text + at, length - at, folded, componentLength)) return false;
    const size_t next = at + componentLength;
    const bool last = next >= length || (IsSeparatorAt(cp, text, length, next) && next + unit >= length);
    ArchiveEntry folder;
    DirectoryRecord entered;
    if (SearchDirectory(a, current, true, folded, folder) &&
        ReadDirectory(a, folder.dataOffset, entered)) {
      if (last) return false;  // the path names a folder
      current = entered;
      at = next + unit;
      continue;
    }
    // The walk stops here: at the last component it names a file, earlier a missing folder.
    return last && SearchDirectory(a, current, false, folded, entry);
  }
}

ArchiveFile* OpenArchiveFile(ArchiveState* archive, const char* path, size_t length) {
  std::unique_ptr<ArchiveFile> f(new (std::nothrow) ArchiveFile{});
  // The archive's own file, shared: resolving its path again would cost more than the read.
  if (f == nullptr || PlainStreamShare(f->stream, archive->stream) != 0) return nullptr;
  f->archive = archive;
  const bool usable =
      FindArchiveEntry(archive, path, length, f->entry) &&
      !__builtin_add_overflow(archive->dataStartOffset, f->entry.dataOffset, &f->dataStart) &&
      Inside(f->dataStart, f->entry.storedSize, static_cast<uint64_t>(f->stream.size)) &&
      (!f->entry.compressed || LoadCompressedContents(*f));
  if (!usable) {
    PlainStreamClose(f->stream);
    return nullptr;
  }
  f->position = 0;
  f->atEnd = false;
  return f.release();
}

uint32_t ReadArchiveFile(ArchiveFile* f, void* destination, uint32_t count) {
  if (f->atEnd) return 0;
  if (f->position == f->entry.dataSize) {
    f->atEnd = true;
    return 0;
  }
  const uint64_t left = f->entry.dataSize - f->position;
  const uint32_t n = left < count ? static_cast<uint32_t>(left) : count;
  if (f->entry.compressed) {
    std::memcpy(destination, f->contents.get() + f->position, n);
  } else {
    if (PlainStreamReadAt(f->stream, f->dataStart + f->position, destination, n) != 0) return 0;
    ScrambleXor(destination, n, KeyPositionOfStoredBytes(*f, f->position), f->archive->key);
  }
  f->position += n;
  f->atEnd = false;
  return n;
}

int SeekArchiveFile(ArchiveFile* f, int64_t offset, int origin) {
  __int128 target = offset;
  if (origin == 1) target += f->position;
  if (origin == 2) target += f->entry.dataSize;
  if (target < 0) target = 0;
  if (target > static_cast<__int128>(f->entry.dataSize)) target = f->entry.dataSize;
  f->position = static_cast<uint64_t>(target);
  f->atEnd = false;
  return 0;
}

uint64_t TellArchiveFile(const ArchiveFile* f) { return f->position; }

int ArchiveFileAtEnd(const ArchiveFile* f) { return f->atEnd ? -1 : 0; }

void CloseArchiveFile(ArchiveFile* f) {
  if (f == nullptr) return;
  PlainStreamClose(f->stream);
  delete f;
}

bool WalkArchive(const ArchiveState* archive, const std::function<bool(const ArchiveListing&)>& visit) {
  const ArchiveState& a = *archive;
  const size_t unit = CodeUnitSize(a.codePage);
  struct Pending {
    uint64_t recordOffset;
    std::string path;
  };
  std::vector<Pending> stack{{0, ""}};
  // Each folder is listed once, which also ends walks through folders that point back up. In a
  // sound archive every folder has one entry leading to it, so a second one is damage.
  std::unordered_set<uint64_t> listed;
  bool intact = true;
  while (!stack.empty()) {
    Pending folder = std::move(stack.back());
    stack.pop_back();
    if (!listed.insert(folder.recordOffset).second) {
      intact = false;
      continue;
    }
    DirectoryRecord dir;
    if (!ReadDirectory(a, folder.recordOffset, dir)) {
      intact = false;
      continue;
    }
    std::vector<Pending> children;
    for (uint64_t i = 0; i < dir.entryCount; ++i) {
      const ArchiveEntry e = ReadEntry(a, dir, i);
      // The cased name follows the folded one and ends at a zero code unit inside the block.
      if (!Inside(e.nameOffset, 4, a.tableBlockSize)) return false;
      const uint64_t cased = e.nameOffset + 4 + ReadLe(a.block.get() + e.nameOffset, 2) * 4;
      if (cased > a.tableBlockSize) return false;
      const auto* name = a.block.get() + cased;
      const size_t nameLength = TextLength(a.codePage, name, a.tableBlockSize - cased);
      if (cased + nameLength + unit > a.tableBlockSize) return false;
      std::string path = folder.path;
      if (!path.empty()) {
        static const uint8_t slash[4] = {'/', 0, 0, 0};
        const uint8_t slashBe[2] = {0, '/'};
        path.append(reinterpret_cast<const char*>(a.codePage == 1201 ? slashBe : slash), unit);
      }
      path.append(reinterpret_cast<const char*>(name), nameLength);
      if (!visit(ArchiveListing{path.data(), path.size(), e})) return false;
      if (e.directory) children.push_back(Pending{e.dataOffset, std::move(path)});
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(std::move(*it));
  }
  return intact;
}

std::string ArchiveOpenFailureText(const ArchiveOpenFailure& why, bool keyGiven) {
  switch (why.what) {
    case ArchiveOpenFailure::kCutShort:
      if (why.fileSize == 0) return "is empty, not an archive";
      return "cut short at byte " + std::to_string(why.fileSize) + " (the archive runs to byte " +
             std::to_string(why.needed) + ")";
    case ArchiveOpenFailure::kNotAnArchive:
      return keyGiven ? "not an archive, or not one made under the key given"
                      : "not an archive, or one made under another key (--key)";
    case ArchiveOpenFailure::kUnknownVersion:
      return "archive version " + std::to_string(why.needed) + ", past the 6 this reader knows";
    case ArchiveOpenFailure::kDamagedHeader:
      return "its header is damaged: it puts the tables outside their block";
    case ArchiveOpenFailure::kNoMemory:
      return "its tables do not fit in memory";
    default:
      return "cannot be opened (" + why.systemReason + ")";
  }
}
