#include "os/code_page_table.h"

#include <windows.h>

#include <climits>

long CodePageToUtf16(int codePage, const char* text, size_t length, char16_t* out,
                     size_t capacity) {
  // A room of 0 would ask for the size instead of converting.
  if (length > INT_MAX || capacity == 0) return -1;
  const int room = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
  const int units = MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS, text,
                                        static_cast<int>(length), reinterpret_cast<wchar_t*>(out),
                                        room);
  return units > 0 ? units : -1;
}

long Utf16ToCodePage(int codePage, const char16_t* text, size_t units, char* out,
                     size_t capacity) {
  if (units > INT_MAX || capacity == 0) return -1;
  const int room = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
  // No best-fit stand-ins: a character the code page lacks fails, as it does on POSIX.
  BOOL usedDefault = FALSE;
  const int bytes = WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS,
                                        reinterpret_cast<const wchar_t*>(text),
                                        static_cast<int>(units), out, room, nullptr, &usedDefault);
  return bytes > 0 && !usedDefault ? bytes : -1;
}
