// Conversions between UTF-16, UTF-8 and the narrow character sets the kit meets. Every
// conversion writes a terminator and fails rather than write past capacity.
#pragma once

#include <cstddef>

size_t Utf16Length(const char16_t* text);  // units before the terminator

// UTF-16 to UTF-8; bytes written without the terminator, -1 when it does not fit or the text
// holds an unpaired surrogate.
long Utf16ToUtf8(const char16_t* text, size_t units, char* out, size_t capacity);

// Converts length bytes from one iconv character set to another; bytes written without the
// terminator (a terminator of four zero bytes is added), -1 on invalid input or lack of room.
long ConvertCharset(const char* fromCharset, const char* toCharset, const char* text,
                    size_t length, char* out, size_t capacity);
