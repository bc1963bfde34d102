/*
 * Asks fontconfig for a Japanese Gothic face and gives the path of its file, or an empty string
 * when the best match is another family. Each search loads a configuration of its own and frees it
 * before returning.
 */
#include "platform/font_file.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace {
constexpr const char* kFamily = "IPAGothic";

// fontconfig answers every query with some face; only IPA Gothic itself will do.
bool IsGothic(FcPattern* font) {
  FcChar8* family = nullptr;
  // A font can carry several family names; the loop ends at the first index past the last one.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(family), kFamily) == 0) return true;
  return false;
}
}  // namespace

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
  // The path belongs to the font pattern, so it is copied into file before the pattern is
  // destroyed.
  if (font != nullptr && IsGothic(font) &&
      FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (font != nullptr) FcPatternDestroy(font);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

const char* GothicFontAdvice() { return "install the package fonts-ipafont-gothic"; }
