/*
 * Finds the file of the Gothic face through fontconfig and opens it with FreeType. The search
 * gives an empty path for every kind of miss, which OpenGothicFace turns into a failure text, kept
 * apart from that of a file FreeType cannot open.
 */
#include "platform/font_file.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace {
constexpr const char* kFamily = "IPAGothic";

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
  // The language only steers the match; the family name alone decides in IsGothic whether the
  // answer is accepted.
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  // Both substitutions complete the pattern from the configuration's rules and the defaults, and
  // must come before the match.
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
}  // namespace

int OpenGothicFace(FT_Library library, FT_Face& face, std::string& failure) {
  const std::string file = FindGothicFontFile();
  if (file.empty()) {
    failure = "the Japanese font IPA Gothic was not found";
    return -1;
  }
  // Index 0 takes the first face in the file. On success the caller owns the face, which must be
  // released before the library is.
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    face = nullptr;
    failure = "cannot open the font " + file;
    return -1;
  }
  return 0;
}

const char* GothicFontAdvice() { return "install the package fonts-ipafont-gothic"; }
