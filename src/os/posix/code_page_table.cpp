/*
 * Converts text between UTF-16 and four double-byte code pages through iconv. Both public
 * functions go through Convert, which takes the lock, fetches or opens the descriptor for that
 * page and direction, and resets it before use. A conversion succeeds whole or returns -1, though
 * the output may then be partly written.
 */
#include "os/code_page_table.h"

#include <iconv.h>

#include <mutex>

// iconv's descriptors are opened once per direction and kept: opening one allocates, and text is
// converted in every frame that draws some. One lock guards them, as a descriptor keeps state.
namespace {

const char* IconvName(int codePage) {
  switch (codePage) {
    case 932: return "CP932";
    case 936: return "GBK";
    case 949: return "CP949";
    case 950: return "CP950";
    default: return nullptr;
  }
}

struct Descriptor {
  int codePage;
  bool toUtf16;
  iconv_t cd;
};

std::mutex tableLock;
// Four code pages in two directions need at most eight descriptors.
Descriptor descriptors[8];
int descriptorCount = 0;

// Call with tableLock held, as this reads and extends the shared table.
iconv_t DescriptorFor(int codePage, bool toUtf16) {
  for (int i = 0; i < descriptorCount; ++i) {
    if (descriptors[i].codePage == codePage && descriptors[i].toUtf16 == toUtf16) return descriptors[i].cd;
  }
  const char* name = IconvName(codePage);
  // The same value iconv_open returns on failure, so the caller needs one test. Failures are not
  // stored, so a later call tries again.
  if (name == nullptr || descriptorCount == 8) return reinterpret_cast<iconv_t>(-1);
  const iconv_t cd = toUtf16 ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
  if (cd != reinterpret_cast<iconv_t>(-1)) descriptors[descriptorCount++] = {codePage, toUtf16, cd};
  return cd;
}

long Convert(int codePage, bool toUtf16, const char* text, size_t length, char* out,
             size_t capacity) {
  std::lock_guard<std::mutex> guard(tableLock);
  const iconv_t cd = DescriptorFor(codePage, toUtf16);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  // Returns the descriptor to its initial state, so an earlier conversion that failed midway
  // cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(text);
  size_t inLeft = length;
  char* o = out;
  size_t outLeft = capacity;
  // The second call has no input: it writes out whatever the descriptor still holds back.
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
      iconv(cd, nullptr, nullptr, &o, &outLeft) == static_cast<size_t>(-1)) {
    return -1;
  }
  return static_cast<long>(o - out);
}

}  // namespace

long CodePageToUtf16(int codePage, const char* text, size_t length, char16_t* out,
                     size_t capacity) {
  const long bytes = Convert(codePage, true, text, length, reinterpret_cast<char*>(out),
                             capacity * sizeof(char16_t));
  // Convert counts bytes, and a UTF-16 unit takes two: 6 bytes are 3 units.
  return bytes < 0 ? -1 : bytes / 2;
}

long Utf16ToCodePage(int codePage, const char16_t* text, size_t units, char* out,
                     size_t capacity) {
  return Convert(codePage, false, reinterpret_cast<const char*>(text), units * sizeof(char16_t),
                 out, capacity);
}
