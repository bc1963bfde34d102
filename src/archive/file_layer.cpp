// The open-file table and the stream sets over it, and the game's read operations.
#include "archive/file_layer.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "archive/archive_lookup.h"
#include "archive/archive_reader.h"
#include "archive/plain_stream.h"
#include "os/log.h"
#include "os/os_lock.h"
#include "os/utf.h"

namespace {

// Hands out handles for open files and sends each operation to the plain stream or archive file
// behind the handle. An open fills a slot in a shared table of records; later calls look the slot
// up, and the record itself says which kind of file it holds. Callers go through the replaceable
// table streamOps, so the set in force decides how a path is opened. The game's read functions
// keep a second table on top, whose integer handles each name one stream. Opens, closes and the
// archive cache sweeps take the same lock.
constexpr int kMaxOpenFiles = 32768;
// The low 28 bits hold the slot. Without the tag, slot 0 would give handle 0, which means no
// stream.
constexpr StreamHandle kStreamTag = 0xF0000000u;
constexpr int kMaxFileHandles = 32768;
constexpr int kFileHandleBase = 0x10000;  // File handles are kFileHandleBase + index: positive

struct OpenFileRecord {
  bool inArchive;
  PlainStream plain;         // a plain record's stream
  int archiveSlot;           // an in-archive record's archive in the cache
  ArchiveFile* archiveFile;  // and its file there
};

struct FileLayerState {
  // Guards the table and its count during opens and closes. A static lock needs no setting up,
  // so "on first use" and "at kit start" are both already true.
  OsCriticalSection layerLock;
  OpenFileRecord* records[kMaxOpenFiles] = {};
  // Equals the number of non-null records; the search for an empty slot relies on it.
  int openCount = 0;
  StreamHandle fileHandles[kMaxFileHandles] = {};  // 0: free
};
FileLayerState layer;

// Null for an empty slot and for one past the table, as 0xF0008000 (slot 32768) would be; the
// Layer operations turn that into -1.
OpenFileRecord* RecordOf(StreamHandle stream) {
  const uint32_t slot = stream & 0x0FFFFFFFu;
  return slot < kMaxOpenFiles ? layer.records[slot] : nullptr;
}

// Opens a record in the lowest empty slot: from an archive standing in for a folder on the
// path when archiveFirst says to look, else from the plain file; a native path (not null) is
// opened as it is, never in an archive.
StreamHandle OpenRecord(const char16_t* path, bool archiveFirst, const std::filesystem::path* native = nullptr) {
  layer.layerLock.Enter();
  if (layer.openCount >= kMaxOpenFiles) {
    layer.layerLock.Leave();
    LogMessage("同時に開けるファイルの数が限界を超えました\n");
    return 0;
  }
  // This search needs no bound: openCount below the limit, checked under the same lock, means that
  // some slot is empty.
  int slot = 0;
  while (layer.records[slot] != nullptr) ++slot;
  auto* record = new (std::nothrow) OpenFileRecord{};
  if (record == nullptr) {
    layer.layerLock.Leave();
    LogMessage("ファイルの情報を格納するメモリの確保に失敗しました\n");
    return 0;
  }
  // Stays NoArchive when archives are not to be looked in, which leads to the plain open below.
  ArchiveOpenResult found = ArchiveOpenResult::NoArchive;
  if (archiveFirst && native == nullptr) found = ArchiveFirstOpen(path, record->archiveSlot, record->archiveFile);
  record->inArchive = found == ArchiveOpenResult::Opened;
  const auto openPlain = [&] {
    return native != nullptr ? PlainStreamOpenNative(record->plain, *native) : PlainStreamOpen(record->plain, path);
  };
  // Missing fails at once, without trying the plain file. For Opened neither side of the test
  // holds, so openPlain is not called and the archive file is kept. The slot is still empty here,
  // so a failure only has to free the record.
  if (found == ArchiveOpenResult::Missing || (found == ArchiveOpenResult::NoArchive && openPlain() != 0)) {
    delete record;
    layer.layerLock.Leave();
    return 0;
  }
  layer.records[slot] = record;
  ++layer.openCount;
  layer.layerLock.Leave();
  // Slot 5 becomes 0xF0000005.
  return static_cast<StreamHandle>(slot) | kStreamTag;
}

StreamHandle PlainOpen(const char16_t* path, int, int, int) { return OpenRecord(path, false); }
StreamHandle ArchiveAwareOpen(const char16_t* path, int, int, int) { return OpenRecord(path, true); }

// The file behind the record is closed before the record is deleted, since the record holds what
// that close needs. The slot is then free for the next open, so the same handle value can come to
// mean another stream.
int LayerClose(StreamHandle stream) {
  layer.layerLock.Enter();
  OpenFileRecord* record = RecordOf(stream);
  if (record == nullptr) {
    layer.layerLock.Leave();
    return -1;
  }
  if (record->inArchive) {
    InArchiveClose(record->archiveSlot, record->archiveFile);
  } else {
    PlainStreamClose(record->plain);
  }
  layer.records[stream & 0x0FFFFFFFu] = nullptr;
  delete record;
  --layer.openCount;
  layer.layerLock.Leave();
  return 0;
}

int64_t LayerTell(StreamHandle stream) {
  OpenFileRecord* record = RecordOf(stream);
  if (record == nullptr) return -1;
  return record->inArchive ? static_cast<int64_t>(TellArchiveFile(record->archiveFile))
                           : record->plain.position;
}

int LayerSeek(StreamHandle stream, int64_t offset, int origin) {
  OpenFileRecord* record = RecordOf(stream);
  if (record == nullptr) return -1;
  return record->inArchive ? SeekArchiveFile(record->archiveFile, offset, origin)
                           : PlainStreamSeek(record->plain, offset, origin);
}

int64_t LayerRead(void* destination, size_t itemSize, size_t itemCount, StreamHandle stream) {
  OpenFileRecord* record = RecordOf(stream);
  if (record == nullptr) return -1;
  if (!record->inArchive) return PlainStreamRead(record->plain, destination, itemSize, itemCount);
  // Keeps the division at the end from dividing by zero.
  if (itemSize == 0) return 0;
  // An archive file reads bytes: whole items or not, the count is bytes over item size.
  size_t bytes = 0;
  // On overflow the product has wrapped, so it is replaced by the largest count ReadArchiveFile
  // can take; such a read may return fewer items than were asked for.
  if (__builtin_mul_overflow(itemSize, itemCount, &bytes) || bytes > UINT32_MAX) bytes = UINT32_MAX;
  const uint32_t got = ReadArchiveFile(record->archiveFile, destination, static_cast<uint32_t>(bytes));
  // Rounds down: with items of 4 bytes and 38 bytes copied, the result is 9, though the last 2
  // bytes are in the destination too.
  return static_cast<int64_t>(got / itemSize);
}

int LayerAtEnd(StreamHandle stream) {
  OpenFileRecord* record = RecordOf(stream);
  if (record == nullptr) return -1;
  if (record->inArchive) return ArchiveFileAtEnd(record->archiveFile);
  return record->plain.atEnd ? -1 : 0;
}

// The two sets differ only in open. The other operations ask the record, so a stream opened under
// one set still works after a switch to the other.
constexpr StreamOps kPlainSet{PlainOpen, LayerClose, LayerTell, LayerSeek, LayerRead, LayerAtEnd};
constexpr StreamOps kArchiveAwareSet{ArchiveAwareOpen, LayerClose, LayerTell,
                                     LayerSeek,        LayerRead,  LayerAtEnd};
bool archiveUse = true;

const StreamOps& BuiltInSet() { return archiveUse ? kArchiveAwareSet : kPlainSet; }

// Maps 0x10003 to index 3, and gives -1 for a number outside the table or a free entry.
int FileHandleIndex(int file) {
  const int index = file - kFileHandleBase;
  if (index < 0 || index >= kMaxFileHandles || layer.fileHandles[index] == 0) return -1;
  return index;
}

}  // namespace

// Starts as the set that archiveUse's initial value selects, so SetArchiveUse may skip a setting
// that changes nothing.
StreamOps streamOps = kArchiveAwareSet;

StreamHandle StreamOpen(const char16_t* path, int readCache, int flag, int backgroundRead) {
  return streamOps.open(path, readCache, flag, backgroundRead);
}
int StreamClose(StreamHandle stream) { return streamOps.close(stream); }
int64_t StreamTell(StreamHandle stream) { return streamOps.tell(stream); }
int StreamSeek(StreamHandle stream, int64_t offset, int origin) {
  return streamOps.seek(stream, offset, origin);
}
int64_t StreamRead(void* destination, size_t itemSize, size_t itemCount, StreamHandle stream) {
  return streamOps.read(destination, itemSize, itemCount, stream);
}
int StreamAtEnd(StreamHandle stream) { return streamOps.atEnd(stream); }

int OpenReadFile(const char* path, int) {
  // Shift-JIS gives at most one UTF-16 unit per byte; short paths convert on the stack.
  const size_t narrowLength = std::strlen(path);
  char16_t local[512];
  std::unique_ptr<char16_t[]> heap;
  char16_t* wide = local;
  size_t units = 512;
  // Paths of up to 496 bytes use the stack buffer; one of 497 gets 513 units from the heap.
  if (narrowLength + 16 > 512) {
    units = narrowLength + 16;
    heap.reset(new (std::nothrow) char16_t[units]);
    if (heap == nullptr) return -1;
    wide = heap.get();
  }
  if (ConvertCharset("CP932", "UTF-16LE", path, narrowLength, reinterpret_cast<char*>(wide),
                     units * sizeof(char16_t)) < 0) {
    return -1;
  }
  // The free entry is found before the stream is opened, so a full table leaves no stream to close
  // again.
  int index = 0;
  while (index < kMaxFileHandles && layer.fileHandles[index] != 0) ++index;
  if (index == kMaxFileHandles) {
    LogMessage("%sハンドルの数が限界数( %d )に達していて新たなハンドルを作成できません", "File",
               kMaxFileHandles);
    return -1;
  }
  const StreamHandle stream = StreamOpen(wide, 0, 1, 0);
  // The entry is still 0 here, so a failed open takes up no handle.
  if (stream == 0) return 0;
  layer.fileHandles[index] = stream;
  return kFileHandleBase + index;
}

int ReadFileBytes(void* destination, int byteCount, int file) {
  const int index = FileHandleIndex(file);
  if (index < 0) return -1;
  // A negative count would otherwise become a huge size_t.
  if (byteCount <= 0) return 0;
  // With items of one byte, the number of items read is the number of bytes.
  return static_cast<int>(
      StreamRead(destination, 1, static_cast<size_t>(byteCount), layer.fileHandles[index]));
}

int CloseReadFile(int file) {
  const int index = FileHandleIndex(file);
  if (index < 0) return -1;
  StreamClose(layer.fileHandles[index]);
  layer.fileHandles[index] = 0;
  return 0;
}

int SetArchiveUse(int enabled) {
  // streamOps is replaced only when the setting changes, so a set installed by other code survives
  // a repeated call.
  if ((enabled != 0) != archiveUse) {
    archiveUse = enabled != 0;
    streamOps = BuiltInSet();
  }
  return 0;
}

void StartFileLayer() {
  layer.layerLock.Enter();
  SweepArchiveCache();
  // Unlike SetArchiveUse, this always replaces the set, so a custom one has to be installed after
  // the start.
  streamOps = BuiltInSet();
  layer.layerLock.Leave();
}

void EndFileLayer() {
  layer.layerLock.Enter();
  SweepArchiveCache();
  layer.layerLock.Leave();
}

// The null path is never read, because a native path skips the archive lookup and picks the native
// open. The handle belongs to this table, so it works with StreamRead and the rest while streamOps
// holds a built-in set.
StreamHandle OpenNativeStream(const std::filesystem::path& path) { return OpenRecord(nullptr, false, &path); }
