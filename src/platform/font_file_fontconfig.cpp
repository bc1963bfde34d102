#include "platform/font_file.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>

namespace {
constexpr const char* kFamily = "IPAGothic";
// Where the package named in the advice puts the face. Opened straight from there, a start
// skips reading fontconfig's configuration, some fifty files and 3 to 20 ms of work while the
// window opens; fontconfig finds the face wherever else it was installed.
constexpr const char* kPackagedFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// fontconfig answers every query with some face; only IPA Gothic itself will do.
bool IsGothic(FcPattern* font) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(family), kFamily) == 0) return true;
  return false;
}

// The font file of IPA Gothic (lang ja); empty when fontconfig has no such face.
std::string FindGothicFontFile() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return "";
  std::string file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* font = FcFontMatch(config, pattern, &result);
  FcChar8* path = nullptr;
  if (font != nullptr && IsGothic(font) &&
      FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (font != nullptr) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

// The face in the package's own file, when that file is there and holds IPA Gothic.
bool OpenPackagedFace(FT_Library library, FT_Face& face) {
  if (FT_New_Face(library, kPackagedFile, 0, &face) != 0) {
    face = nullptr;
    return false;
  }
  if (face->family_name != nullptr && strcasecmp(face->family_name, kFamily) == 0) return true;
  FT_Done_Face(face);
  face = nullptr;
  return false;
}

// fontconfig set up by its environment (a configuration of the user's own, or none) decides.
bool FontconfigIsTheSystems() {
  return std::getenv("FONTCONFIG_FILE") == nullptr && std::getenv("FONTCONFIG_PATH") == nullptr;
}
}  // namespace

int OpenGothicFace(FT_Library library, FT_Face& face, std::string& failure) {
  if (FontconfigIsTheSystems() && OpenPackagedFace(library, face)) return 0;
  const std::string file = FindGothicFontFile();
  if (file.empty()) {
    failure = "the Japanese font IPA Gothic was not found";
    return -1;
  }
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    face = nullptr;
    failure = "cannot open the font " + file;
    return -1;
  }
  return 0;
}

const char* GothicFontAdvice() { return "install the package fonts-ipafont-gothic"; }
