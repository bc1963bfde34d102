// The pictures the game loads, with the grid each load cuts: `count` cells of cellWidth x
// cellHeight, `across` to a row and `down` rows, so the picture is across * cellWidth wide and
// down * cellHeight high. A picture shown whole has no grid (count 0): its size is the
// content's to choose.
#pragma once

struct PictureEntry {
  const char* path;  // from the game folder
  int count, across, down, cellWidth, cellHeight;
};

constexpr PictureEntry kTitlePicture1 = {"load/title1.png", 0, 0, 0, 0, 0};
constexpr PictureEntry kTitlePicture2 = {"load/title2.png", 0, 0, 0, 0, 0};
constexpr PictureEntry kSongPanelPicture = {"load/selectMusic1.png", 0, 0, 0, 0, 0};
constexpr PictureEntry kMiniDigitPicture = {"load/mininumber.png", 10, 10, 1, 25, 25};
constexpr PictureEntry kRankPicture = {"load/rank.png", 10, 10, 1, 40, 40};
constexpr PictureEntry kLevelPicture = {"load/selectlv.png", 2, 1, 2, 200, 50};
constexpr PictureEntry kBallPicture = {"load/ball.png", 3, 3, 1, 14, 14};
constexpr PictureEntry kHolePicture = {"load/hole.png", 3, 3, 1, 50, 50};
constexpr PictureEntry kDigitPicture = {"load/number.png", 10, 10, 1, 50, 50};
constexpr PictureEntry kResultLabelPicture = {"load/system1.png", 3, 1, 3, 150, 40};

// Every picture the game loads.
constexpr PictureEntry kPictureEntries[] = {
    kTitlePicture1, kTitlePicture2, kSongPanelPicture, kMiniDigitPicture, kRankPicture,
    kLevelPicture,  kBallPicture,   kHolePicture,      kDigitPicture,     kResultLabelPicture,
};

// The file's name, without its folder.
constexpr const char* PictureFileName(const PictureEntry& picture) {
  const char* name = picture.path;
  for (const char* p = picture.path; *p != '\0'; ++p)
    if (*p == '/') name = p + 1;
  return name;
}

// Loads the picture's cells into handles[0..count); 0, or -1 when it cannot be loaded.
int LoadPictureCells(const PictureEntry& picture, int* handles);
