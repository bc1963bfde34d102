#include "platform/font_file.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "os/os_file.h"

// FreeType reads the font through the wide file calls: its own file layer would take the path
// in the system's narrow code page, which cannot name every folder.
namespace {

unsigned long ReadFont(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                       unsigned long count) {
  const OsFile file = static_cast<OsFile>(stream->descriptor.pointer);
  const bool placed = offset <= stream->size && OsSetFilePointer(file, offset) == 0;
  if (count == 0) return placed ? 0 : 1;  // a seek: 0 means done
  if (!placed) return 0;
  const int64_t got = OsReadFile(file, buffer, count);
  return got < 0 ? 0 : static_cast<unsigned long>(got);
}

// FreeType calls this when the face goes, or when the face cannot be opened.
void CloseFont(FT_Stream stream) {
  OsCloseHandle(static_cast<OsFile>(stream->descriptor.pointer));
  delete stream;
}

// Face index of the file at path, through a stream of its own; 0 with face set, or an error.
FT_Error OpenFace(FT_Library library, const std::u16string& path, FT_Long index, FT_Face& face) {
  const OsFile file = OsCreateFileForRead(path.c_str());
  if (file == nullptr) return FT_Err_Cannot_Open_Resource;
  const int64_t size = OsGetFileSize(file);
  if (size <= 0 || size > 0x7FFFFFFF) {
    OsCloseHandle(file);
    return FT_Err_Invalid_Stream_Operation;
  }
  auto* stream = new FT_StreamRec{};
  stream->size = static_cast<unsigned long>(size);
  stream->descriptor.pointer = file;
  stream->read = ReadFont;
  stream->close = CloseFont;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  return FT_Open_Face(library, &args, index, &face);
}

// MS Gothic is one of the faces of msgothic.ttc, beside MS PGothic and MS UI Gothic.
bool OpenMsGothic(FT_Library library, FT_Face& face) {
  wchar_t windows[MAX_PATH];
  const UINT units = GetWindowsDirectoryW(windows, MAX_PATH);
  if (units == 0 || units >= MAX_PATH) return false;
  const std::u16string path =
      std::u16string(reinterpret_cast<const char16_t*>(windows), units) + u"\\Fonts\\msgothic.ttc";
  FT_Long faces = 1;
  for (FT_Long index = 0; index < faces; ++index) {
    FT_Face candidate = nullptr;
    if (OpenFace(library, path, index, candidate) != 0) return false;
    faces = candidate->num_faces;
    if (candidate->family_name != nullptr && std::strcmp(candidate->family_name, "MS Gothic") == 0) {
      face = candidate;
      return true;
    }
    FT_Done_Face(candidate);
  }
  return false;
}

bool OpenShippedGothic(FT_Library library, FT_Face& face) {
  char16_t folder[MAX_PATH * 4];
  if (OsGetGameFolder(folder, MAX_PATH * 4) < 0) return false;
  return OpenFace(library, std::u16string(folder) + u"/ipag.ttf", 0, face) == 0;
}

}  // namespace

int OpenGothicFace(FT_Library library, FT_Face& face, std::string& failure) {
  face = nullptr;
  if (OpenMsGothic(library, face) || OpenShippedGothic(library, face)) return 0;
  face = nullptr;
  failure = "neither MS Gothic in the fonts folder nor ipag.ttf beside the program was found";
  return -1;
}

const char* GothicFontAdvice() { return "put ipag.ttf from the game's package beside lumaroc.exe"; }
