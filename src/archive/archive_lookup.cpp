// Search order: archives first, outermost folder first. For each folder on a file's full path,
// from the outermost inwards, an archive named after the folder with the archive extension
// stands in for it; the first that opens serves the rest of the path, and a file missing from
// that archive is missing even when the plain file exists. The last archive found is
// remembered, so paths below it reach it with one comparison. Archives stay open in the cache
// after their last file closes.
#include "archive/archive_lookup.h"

#include <cstring>
#include <string>

#include "archive/archive_reader.h"
#include "archive/code_page.h"
#include "archive/file_layer.h"
#include "os/log.h"
#include "os/os_file.h"
#include "os/utf.h"

namespace {

constexpr int kCacheSlots = 4096;
constexpr size_t kSlotPathUnits = 520;     // 519 characters and a terminator
constexpr size_t kFullPathUnits = 1536;    // 3072 bytes
constexpr size_t kInArchivePathBytes = 1536;

struct ArchiveSlot {
  int referenceCount;
  ArchiveState* archive;  // nullptr: the slot is empty
};

struct LastArchiveMemo {
  char16_t archivePath[kFullPathUnits];
  size_t prefixLength;  // units of the archive's folder prefix in a full path; 0: none
  int slot;
};

struct LookupState {
  // The slots' paths lie apart from the slots, so that a scan of the slots reads 64 KB rather
  // than the 4 MB of paths.
  ArchiveSlot cache[kCacheSlots];
  char16_t cachePaths[kCacheSlots][kSlotPathUnits];
  int occupied;
  LastArchiveMemo memo;
  char16_t extension[64];  // empty: "DXA"
  uint64_t openAttempts;
};
LookupState lookup{};

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SamePath(const char16_t* a, const char16_t* b) {
  size_t i = 0;
  while (a[i] != 0 && a[i] == b[i]) ++i;
  return a[i] == b[i];
}

// An archive that is there and cannot be read is named once a run, in the words lumaroc-pack
// uses, with what the game does instead. name: the archive as the game's path spells it.
void TellUnreadableArchive(const std::string& name, const char16_t* folder,
                           const ArchiveOpenFailure& why) {
  const bool folderThere = OsPathExists(folder) == 1;
  std::string folderName = name.substr(0, name.rfind('.'));
  ReportProblemOnce(("archive:" + name).c_str(), "%s: %s; it cannot be read, so %s",
                    name.c_str(), ArchiveOpenFailureText(why, false).c_str(),
                    folderThere ? ("the game reads the folder " + folderName + " instead").c_str()
                                : ("there being no folder " + folderName +
                                   " either, the game runs without the files it holds")
                                      .c_str());
}

int AcquireArchive(const char16_t* path, int hint, ArchiveOpenFailure* failure = nullptr) {
  if (hint >= 0 && lookup.cache[hint].archive != nullptr && SamePath(lookup.cachePaths[hint], path)) {
    ++lookup.cache[hint].referenceCount;
    return hint;
  }
  int noted = -1;
  for (int i = 0; i < kCacheSlots; ++i) {
    ArchiveSlot& s = lookup.cache[i];
    if (s.archive == nullptr) {
      noted = i;
    } else if (SamePath(lookup.cachePaths[i], path)) {
      ++s.referenceCount;
      return i;
    }
  }
  if (lookup.occupied == kCacheSlots) {
    SweepArchiveCache();
    if (lookup.occupied == kCacheSlots) return -1;
  }
  if (noted < 0 || lookup.cache[noted].archive != nullptr) {
    noted = 0;
    while (lookup.cache[noted].archive != nullptr) ++noted;
  }
  const size_t units = Utf16Length(path);
  if (units >= kSlotPathUnits) return -1;  // the slot could not keep its path
  ++lookup.openAttempts;
  ArchiveState* archive = OpenArchive(path, nullptr, failure);
  if (archive == nullptr) return -1;
  ArchiveSlot& s = lookup.cache[noted];
  s.referenceCount = 1;
  s.archive = archive;
  std::memcpy(lookup.cachePaths[noted], path, (units + 1) * sizeof(char16_t));
  ++lookup.occupied;
  return noted;
}

void ReleaseReference(int slot) {
  if (lookup.cache[slot].referenceCount > 0) --lookup.cache[slot].referenceCount;
}

// Appends the components of p to the full path out[0, n), upper-cased and '/'-separated; "."
// is dropped and ".." drops the last component, never the root. False when out would overflow.
bool AppendComponents(const char16_t* p, size_t root, char16_t* out, size_t& n, size_t capacity) {
  while (IsSeparator(*p)) ++p;
  while (*p != 0) {
    const char16_t* end = p;
    while (*end != 0 && !IsSeparator(*end)) ++end;
    const size_t units = static_cast<size_t>(end - p);
    if (units == 1 && p[0] == u'.') {
      // dropped
    } else if (units == 2 && p[0] == u'.' && p[1] == u'.') {
      while (n > root && out[n - 1] != u'/') --n;
      if (n > root) --n;
    } else {
      if (n + 1 + units + 1 > capacity) return false;
      if (out[n - 1] != u'/') out[n++] = u'/';
      for (size_t i = 0; i < units; ++i) out[n++] = Upper(p[i]);
    }
    p = end;
    while (IsSeparator(*p)) ++p;
  }
  return true;
}

// The archive for the folder full[0, end) as the path given spells it: a relative path's own
// letters where it names the folder (the full path is upper-cased), else the full path; then
// the extension as set.
std::string ArchiveName(const char16_t* given, const char16_t* full, size_t end) {
  char16_t cwd[1024];
  const int cwdUnits = OsPathRootLength(given) == 0 ? MakeFullPath(u".", cwd, 1024) : -1;
  std::u16string name(full, end);
  const size_t inside = static_cast<size_t>(cwdUnits) + 1;
  if (cwdUnits > 0 && end > inside && Utf16Length(given) >= end - inside) {
    bool same = true;
    for (size_t i = 0; i < end - inside && same; ++i)
      same = Upper(given[i]) == full[inside + i] ||
             (IsSeparator(given[i]) && full[inside + i] == u'/');
    if (same) name.assign(given, end - inside);
  }
  name += u'.';
  name += lookup.extension[0] != 0 ? lookup.extension : u"DXA";
  char narrow[4096];
  return Utf16ToUtf8(name.c_str(), name.size(), narrow, sizeof narrow) >= 0 ? narrow : "?";
}

// Finds the archive for a full path; rest gets the path's part inside it.
int FindArchiveForPath(const char16_t* path, const char16_t*& rest) {
  static char16_t full[kFullPathUnits];
  const int length = MakeFullPath(path, full, kFullPathUnits);
  if (length <= 0) return -1;

  LastArchiveMemo& memo = lookup.memo;
  const size_t L = memo.prefixLength;
  if (L != 0 && static_cast<size_t>(length) > L &&
      std::memcmp(full, memo.archivePath, L * sizeof(char16_t)) == 0 && IsSeparator(full[L])) {
    const int slot = AcquireArchive(memo.archivePath, memo.slot);
    rest = full + L + 1;
    return slot;
  }

  // The walk: the root ("/" on POSIX, the drive on Windows) is never tried itself.
  static char16_t archivePath[kFullPathUnits];
  const char16_t* extension = lookup.extension[0] != 0 ? lookup.extension : u"DXA";
  const size_t extensionUnits = Utf16Length(extension);
  size_t at = OsPathRootLength(full);
  while (true) {
    size_t end = at;
    while (full[end] != 0 && !IsSeparator(full[end])) ++end;
    if (full[end] == 0 || end == at) return -1;  // the file's own name is never an archive
    if (end + 1 + extensionUnits + 1 > kFullPathUnits) return -1;
    std::memcpy(archivePath, full, end * sizeof(char16_t));
    archivePath[end] = u'.';
    std::memcpy(archivePath + end + 1, extension, (extensionUnits + 1) * sizeof(char16_t));
    ArchiveOpenFailure why;
    const int slot = AcquireArchive(archivePath, -1, &why);
    if (slot < 0 && why.what != ArchiveOpenFailure::kNone &&
        why.what != ArchiveOpenFailure::kCannotOpen) {
      archivePath[end] = 0;
      TellUnreadableArchive(ArchiveName(path, full, end), archivePath, why);
      archivePath[end] = u'.';
    }
    if (slot >= 0) {
      std::memcpy(memo.archivePath, archivePath, (end + 1 + extensionUnits + 1) * sizeof(char16_t));
      memo.prefixLength = end;
      memo.slot = slot;
      rest = full + end + 1;
      return slot;
    }
    at = end + 1;
  }
}

}  // namespace

int MakeFullPath(const char16_t* path, char16_t* out, size_t capacity) {
  // A relative path continues the working directory; either way the root is kept as written.
  char16_t cwd[1024];
  const char16_t* base = nullptr;
  size_t root = OsPathRootLength(path);
  if (root == 0) {
    if (OsGetCurrentDirectory(cwd, 1024) < 0) return -1;
    base = cwd;
    root = OsPathRootLength(cwd);
    if (root == 0) return -1;
  }
  const char16_t* rooted = base != nullptr ? base : path;
  if (root + 1 > capacity) return -1;
  size_t n = 0;
  for (size_t i = 0; i < root; ++i) out[n++] = IsSeparator(rooted[i]) ? u'/' : Upper(rooted[i]);
  if (!AppendComponents(rooted + root, root, out, n, capacity)) return -1;
  if (base != nullptr && !AppendComponents(path, root, out, n, capacity)) return -1;
  out[n] = 0;
  return static_cast<int>(n);
}

ArchiveOpenResult ArchiveFirstOpen(const char16_t* path, int& slot, ArchiveFile*& file) {
  const char16_t* rest = nullptr;
  slot = FindArchiveForPath(path, rest);
  if (slot < 0) return ArchiveOpenResult::NoArchive;
  ArchiveState* archive = lookup.cache[slot].archive;
  static char inArchive[kInArchivePathBytes];
  const long bytes = ConvertCharset("UTF-16LE", CodePageCharset(ArchiveCodePage(archive)),
                                    reinterpret_cast<const char*>(rest),
                                    Utf16Length(rest) * sizeof(char16_t), inArchive,
                                    sizeof inArchive);
  file = bytes < 0 ? nullptr : OpenArchiveFile(archive, inArchive, static_cast<size_t>(bytes));
  if (file == nullptr) {
    ReleaseReference(slot);
    return ArchiveOpenResult::Missing;
  }
  return ArchiveOpenResult::Opened;
}

void InArchiveClose(int slot, ArchiveFile* file) {
  ReleaseReference(slot);
  CloseArchiveFile(file);
}

void SweepArchiveCache() {
  for (ArchiveSlot& s : lookup.cache) {
    if (s.archive != nullptr && s.referenceCount <= 0) {
      CloseArchive(s.archive);
      s.archive = nullptr;
      --lookup.occupied;
    }
  }
}

int ArchiveCacheOccupied() { return lookup.occupied; }
uint64_t ArchiveOpenAttempts() { return lookup.openAttempts; }

int SetArchiveExtension(const char* extension) {
  char16_t wide[1024 + 2];
  const long bytes = ConvertCharset("CP932", "UTF-16LE", extension, std::strlen(extension),
                                    reinterpret_cast<char*>(wide), sizeof wide);
  const long units = bytes / 2;
  if (bytes < 0 || units < 1 || units > 63) {
    lookup.extension[0] = 0;
  } else {
    std::memcpy(lookup.extension, wide, (units + 1) * sizeof(char16_t));
  }
  // The remembered archive was found under the old extension; it need not stand in any more.
  lookup.memo.prefixLength = 0;
  return 0;
}
