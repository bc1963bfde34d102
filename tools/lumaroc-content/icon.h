// The game's icon: the playfield's four targets around a dark neon plate, one note flying out to
// the right target; drawn at each size the desktops ask for.
#pragma once

#include <string>

#include "art_style.h"
#include "raster.h"

namespace art {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon drawn for a square of size pixels; lines never thinner than a pixel, so the small
// sizes stay readable rather than being the large one shrunk.
Drawing DrawIcon(const ArtStyle& style, int size);
// Writes lumaroc-SIZE.png for every size and lumaroc.ico holding them all into dir; false with
// *error when a file cannot be written.
bool WriteIcons(const std::string& dir, const ArtStyle& style, std::string* error);

}  // namespace art
