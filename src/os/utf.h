// Conversions between UTF-16, UTF-8 and the narrow character sets the kit meets. Every
// conversion writes a terminator and fails rather than write past capacity.
#pragma once

#include <cstddef>
#include <string>

size_t Utf16Length(const char16_t* text);  // units before the terminator

// UTF-16 to UTF-8; bytes written without the terminator, -1 when it does not fit or the text
// holds an unpaired surrogate.
long Utf16ToUtf8(const char16_t* text, size_t units, char* out, size_t capacity);

// Converts length bytes from one character set to another: "UTF-8", "UTF-16LE", "UTF-16BE",
// "UTF-32LE", and the double-byte code pages "CP932" (Shift-JIS), "GBK", "CP949" and "CP950",
// which come from the system's own tables, with one rule on every system: the single bytes
// 0x80, 0xA0 and 0xFD to 0xFF are not Shift-JIS, and a code page holds only the characters that
// convert back to themselves (no one-way stand-ins such as U+00A5 for 0x5C). Bytes written
// without the terminator (four zero bytes are added), -1 on an unknown set, invalid input or
// lack of room.
long ConvertCharset(const char* fromCharset, const char* toCharset, const char* text,
                    size_t length, char* out, size_t capacity);

// UTF-8 text as UTF-16, for the OS's calls; empty when the text is not UTF-8.
std::u16string Utf16FromUtf8(const std::string& text);

// The bytes as a terminal may show them: printable ASCII and well-formed UTF-8 as they are,
// every other byte as \xNN; past limit characters the rest is cut to "...".
std::string Printable(const std::string& bytes, size_t limit = 40);
