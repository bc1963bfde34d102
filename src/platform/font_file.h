// Finding the kit's default face, a Japanese Gothic, the system's own way: IPA Gothic through
// fontconfig on POSIX; on Windows "MS Gothic" from the fonts folder, else ipag.ttf beside the
// program.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// Opens the face with library: 0 with face set, or -1 with failure saying which font was not
// found or could not be opened.
int OpenGothicFace(FT_Library library, FT_Face& face, std::string& failure);
// What to install or put where to have the face, for the message that says it is missing.
const char* GothicFontAdvice();
