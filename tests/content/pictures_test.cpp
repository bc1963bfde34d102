#include "pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/content_manifest.h"
#include "os/byte_order.h"
#include "test_support.h"

namespace {

using art::ArtStyle;
using art::Drawing;
using art::PictureFile;
using art::Rgba;
using art::Typeface;

class Pictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(art::LoadArtStyle(std::string(LUMAROC_CONTENT_SOURCE) + "/art/style.txt", &style, &error))
        << error;
    ASSERT_TRUE(face.Open(&error)) << error;
  }
  static Drawing Draw(const std::string& name) {
    for (const PictureFile& file : art::PictureFiles())
      if (PictureFileName(file.entry) == name) return file.draw(style, face);
    ADD_FAILURE() << "no picture " << name;
    return Drawing(0, 0);
  }
  static ArtStyle style;
  static Typeface face;
};
ArtStyle Pictures::style;
Typeface Pictures::face;

float Alpha(const Drawing& p, int x, int y) {
  return p.pixels[static_cast<size_t>(y) * p.width + x].a;
}

// Total opacity inside a rectangle of the picture.
float Ink(const Drawing& p, int x0, int y0, int w, int h) {
  float sum = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) sum += Alpha(p, x, y);
  return sum;
}

// The pixels of one cell, for telling cells apart.
std::vector<uint32_t> Cell(const Drawing& p, int x0, int y0, int w, int h) {
  const std::vector<uint32_t> argb = p.ToArgb();
  std::vector<uint32_t> cell;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) cell.push_back(argb[static_cast<size_t>(y) * p.width + x]);
  return cell;
}

}  // namespace

// Every picture the game loads is written, with the size its load cuts, as an RGBA PNG, and
// the same sources give the same bytes. The sizes of the pictures shown whole are ours to
// choose; they are checked against the screen below.
TEST_F(Pictures, WritesEveryFileAtItsCutSizeTheSameEachTime) {
  TempDir first, second;
  std::string error;
  ASSERT_TRUE(art::WritePictures(first.path(), style, face, &error)) << error;
  ASSERT_TRUE(art::WritePictures(second.path(), style, face, &error)) << error;
  for (const PictureEntry& picture : kPictureEntries) {
    const std::string name = PictureFileName(picture);
    const std::vector<uint8_t> png = ReadBytes(first / name);
    ASSERT_GE(png.size(), 26u) << name;
    const uint64_t width = ReadBe(png.data() + 16, 4), height = ReadBe(png.data() + 20, 4);
    EXPECT_EQ(png[25], 6) << name << " is not RGBA";
    if (picture.count > 0) {
      EXPECT_EQ(width, static_cast<uint64_t>(picture.across * picture.cellWidth)) << name;
      EXPECT_EQ(height, static_cast<uint64_t>(picture.down * picture.cellHeight)) << name;
    }
    EXPECT_EQ(png, ReadBytes(second / name)) << name << " differs between two runs";
  }
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
  ASSERT_TRUE(ReadPng(first / "selectMusic1.png", width, height, argb));
  EXPECT_LE(width, 240);  // from x = 400 to the screen's edge
  EXPECT_LE(height, 75);  // the wheel's step
  // The two title pictures come to rest on one centre, so equal sizes make them one title.
  int titleWidth = 0, titleHeight = 0;
  ASSERT_TRUE(ReadPng(first / "title1.png", titleWidth, titleHeight, argb));
  EXPECT_LE(titleWidth, 640);
  EXPECT_LE(titleHeight, 200);  // centred at y = 100, it must not reach past the top
  ASSERT_TRUE(ReadPng(first / "title2.png", width, height, argb));
  EXPECT_EQ(width, titleWidth);
  EXPECT_EQ(height, titleHeight);
  EXPECT_FALSE(art::WritePictures(first / "missing/folder", style, face, &error));
}

// Digits: each of the ten cells is drawn and unlike the others; on the small sheet the right
// five columns stay clear, since the next digit to the right is drawn over them.
TEST_F(Pictures, DigitsAreDistinctAndClearOfTheirNeighbour) {
  for (const auto& [name, cell] :
       {std::pair<std::string, int>{"mininumber.png", 25}, {"number.png", 50}}) {
    const Drawing sheet = Draw(name);
    std::set<std::vector<uint32_t>> cells;
    for (int d = 0; d < 10; ++d) {
      EXPECT_GT(Ink(sheet, d * cell, 0, cell, cell), cell * cell * 0.1f) << name << " digit " << d;
      cells.insert(Cell(sheet, d * cell, 0, cell, cell));
    }
    EXPECT_EQ(cells.size(), 10u) << name;
  }
  const Drawing mini = Draw("mininumber.png");
  for (int d = 0; d < 10; ++d)
    EXPECT_LT(Ink(mini, d * 25 + 20, 0, 5, 25), 1.0f) << "digit " << d << " reaches under the next";
}

// Grades: ten different cells; cell 0 (no grade) is a small dim mark, and each badge 1-9
// fills much more of its cell.
TEST_F(Pictures, GradeCellsTellThemselvesApart) {
  const Drawing rank = Draw("rank.png");
  std::set<std::vector<uint32_t>> cells;
  for (int g = 0; g < 10; ++g) cells.insert(Cell(rank, g * 40, 0, 40, 40));
  EXPECT_EQ(cells.size(), 10u);
  const float none = Ink(rank, 0, 0, 40, 40);
  EXPECT_GT(none, 0.0f);
  for (int g = 1; g < 10; ++g) EXPECT_GT(Ink(rank, g * 40, 0, 40, 40), 4 * none) << "grade " << g;
}

// Notes: the arrow-key note and the W/S/A/D note differ in colour at their middles.
TEST_F(Pictures, NotesOfTheTwoKeySetsDiffer) {
  const Drawing ball = Draw("ball.png");
  const Rgba a = ball.pixels[static_cast<size_t>(8) * 42 + 14 + 8];
  const Rgba b = ball.pixels[static_cast<size_t>(8) * 42 + 28 + 8];
  ASSERT_GT(a.a, 0.9f);
  ASSERT_GT(b.a, 0.9f);
  EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.5f);
}

// Effects: the game covers each target with a disc of radius 21, so every effect must show
// outside it, the Great bursts more than the Good ring.
TEST_F(Pictures, EffectsShowAroundTheTargetDisc) {
  const Drawing hole = Draw("hole.png");
  float outside[3] = {0, 0, 0};
  for (int cell = 0; cell < 3; ++cell)
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 50; ++x)
        if (std::hypot(x + 0.5f - 25, y + 0.5f - 25) > 21.5f)
          outside[cell] += Alpha(hole, cell * 50 + x, y);
  EXPECT_GT(outside[0], 40.0f);
  EXPECT_GT(outside[1], 2 * outside[0]);
  EXPECT_GT(outside[2], 2 * outside[0]);
  EXPECT_NE(Cell(hole, 50, 0, 50, 50), Cell(hole, 100, 0, 50, 50));
}

// Result labels: three rows with text starting at their left edge.
TEST_F(Pictures, ResultLabelsAreLeftAlignedRows) {
  const Drawing labels = Draw("system1.png");
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(Ink(labels, 0, row * 40, 30, 40), 30.0f) << "row " << row;
    EXPECT_GT(Ink(labels, 0, row * 40, 150, 40), Ink(labels, 100, row * 40, 50, 40))
        << "row " << row;
  }
}
