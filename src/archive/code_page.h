// The character sets archive names are stored in, and the walk over one path component that
// builds its case-blind search form.
#pragma once

#include <cstddef>
#include <cstdint>

// The code page an archive's names use: 932 before version 4, else the stored one when known.
int EffectiveCodePage(int version, uint64_t storedCodePage);
const char* CodePageCharset(int codePage);  // the iconv name of a known code page
size_t CodeUnitSize(int codePage);          // 1, 2 or 4 bytes

// The search form of one path component: ASCII a to z upper-cased, zero-padded to whole
// 4-byte units, with the byte sum and unit count a stored name record carries.
struct FoldedName {
  uint8_t bytes[1024];
  uint16_t byteSum;
  uint16_t unitCount;
};

// Builds the folded form of the component at text (length bytes), which ends at a whole-character
// separator ('\\' or '/'), a zero character or the end; componentLength gets its byte length.
// False when the component does not fit the 1024-byte buffer.
bool BuildFoldedName(int codePage, const uint8_t* text, size_t length, FoldedName& folded,
                     size_t& componentLength);

// Byte length of the whole character at text (at least 1, at most length).
size_t CharacterLength(int codePage, const uint8_t* text, size_t length);
// The code unit at text (a byte, or a 2- or 4-byte unit in the code page's byte order).
uint32_t CodeUnitAt(int codePage, const uint8_t* text);
