/*
 * Hands a picture's grid to LoadImageGrid unchanged and returns its result as is.
 */
#include "core/content_manifest.h"

#include "platform/kit.h"

int LoadPictureCells(const PictureEntry& picture, int* handles) {
  return LoadImageGrid(picture.path, picture.count, picture.across, picture.down,
                       picture.cellWidth, picture.cellHeight, handles, 0);
}
