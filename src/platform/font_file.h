// Finding the kit's default face, IPA Gothic, through fontconfig.
#pragma once

#include <string>

// The font file of IPA Gothic (lang ja); empty when fontconfig has no such face.
std::string FindGothicFontFile();
// What to install to have the face, for the message that says it is missing.
const char* GothicFontAdvice();
