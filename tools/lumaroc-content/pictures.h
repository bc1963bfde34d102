// The game's pictures, one drawing function each, and writing them all as PNG files.
#pragma once

#include <string>
#include <vector>

#include "art_style.h"
#include "core/content_manifest.h"
#include "lettering.h"
#include "raster.h"

namespace art {

struct PictureFile {
  PictureEntry entry;  // the game's picture, and the grid its load cuts
  Drawing (*draw)(const ArtStyle& style, const Typeface& face);
};

// Every picture the game loads, in the order of kPictureEntries.
const std::vector<PictureFile>& PictureFiles();
// Draws each picture into dir under its file name; false with *error when a file cannot be
// written.
bool WritePictures(const std::string& dir, const ArtStyle& style, const Typeface& face,
                   std::string* error);

}  // namespace art
