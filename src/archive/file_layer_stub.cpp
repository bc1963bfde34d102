// Placeholder until the file layer lands.
#include "archive/file_layer.h"

// All six pointers are null, so nothing may call through this table; the Stream functions below
// return constants instead of using it.
StreamOps streamOps{};
StreamHandle StreamOpen(const char16_t*, int, int, int) { return 0; }
int StreamClose(StreamHandle) { return -1; }
int64_t StreamTell(StreamHandle) { return -1; }
int StreamSeek(StreamHandle, int64_t, int) { return -1; }
int64_t StreamRead(void*, size_t, size_t, StreamHandle) { return -1; }
int StreamAtEnd(StreamHandle) { return -1; }
// 0 is the not-found answer, so a caller takes every file for missing.
int OpenReadFile(const char*, int) { return 0; }
int ReadFileBytes(void*, int, int) { return -1; }
int CloseReadFile(int) { return -1; }
int SetArchiveUse(int) { return 0; }
int SetArchiveExtension(const char*) { return 0; }
void StartFileLayer() {}
void EndFileLayer() {}
