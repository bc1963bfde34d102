// The system's tables for the double-byte code pages 932, 936, 949 and 950: iconv on POSIX,
// MultiByteToWideChar and WideCharToMultiByte on Windows. Only ConvertCharset calls these.
#pragma once

#include <cstddef>

// Units written (no terminator), -1 on a byte sequence the table rejects or lack of room.
long CodePageToUtf16(int codePage, const char* text, size_t length, char16_t* out,
                     size_t capacity);
// Bytes written (no terminator), -1 on a character the code page lacks or lack of room.
long Utf16ToCodePage(int codePage, const char16_t* text, size_t units, char* out,
                     size_t capacity);
