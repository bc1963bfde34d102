#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "png_file.h"

namespace art {
namespace {

const Rgba kWhite = Hex(0xFFFFFF);

Rgba WithAlpha(Rgba c, float alpha) { return {c.r, c.g, c.b, alpha}; }
Rgba Lighter(Rgba c, float t) { return Mix(c, WithAlpha(kWhite, c.a), t); }
Rgba Darker(Rgba c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }

// Text lit from inside: a glow, a dark outline for the green backdrop, then the gradient fill.
void NeonText(Drawing& picture, const Mask& text, const Paint& fill, Rgba ink, float outline,
              Rgba glow, int reach) {
  if (reach > 0) Glow(picture, text, reach, glow);
  Fill(picture, Grow(text, outline), Solid(ink));
  Fill(picture, text, fill);
}

// Lettering placed with its pen start at (x, baseline).
Mask SetAt(const Lettering& text, const Drawing& on, int x, int baseline) {
  return Set(text, on.width, on.height, x + text.left, baseline + text.top);
}

// Lettering with the middle of its ink at (cx, cy).
Mask SetCentred(const Lettering& text, const Drawing& on, float cx, float cy) {
  return Set(text, on.width, on.height, static_cast<int>(std::lround(cx - text.ink.width * 0.5f)),
             static_cast<int>(std::lround(cy - text.ink.height * 0.5f)));
}

// Ten digit cells side by side, all on one baseline so a row of them does not jump; each
// glyph is centred on the part of its cell that the next digit to its right leaves visible.
Drawing DigitSheet(const ArtStyle& style, const Typeface& face, int cell, int visible, int size,
                   float bold, float outline, int reach) {
  Drawing sheet(cell * 10, cell);
  const Lettering zero = Letter(face, "0", size, bold);
  const float inkTop = (cell - zero.ink.height) * 0.5f;
  const int baseline = static_cast<int>(std::lround(inkTop)) - zero.top;
  for (int d = 0; d < 10; ++d) {
    Drawing digit(cell, cell);
    const Lettering glyph = Letter(face, std::string(1, static_cast<char>('0' + d)), size, bold);
    const int x = static_cast<int>(std::lround((visible - glyph.ink.width) * 0.5f));
    const Mask ink = Set(glyph, cell, cell, x, baseline + glyph.top);
    NeonText(digit, ink, VerticalGradient(inkTop, style.digitTop, cell - inkTop, style.digitBottom),
             style.ink, outline, WithAlpha(style.neon, 0.55f), reach);
    Place(sheet, digit, d * cell, 0);
  }
  return sheet;
}

Drawing DrawTitleEmblem(const ArtStyle& style, const Typeface&) {
  Drawing p(600, 180);
  const Mask plate = Shape(p.width, p.height, RoundRect(22, 16, 578, 164, 30));
  Glow(p, plate, 10, WithAlpha(style.accent, 0.55f));
  Fill(p, plate,
       VerticalGradient(16, WithAlpha(Lighter(style.plate, 0.08f), 0.94f), 164,
                        WithAlpha(Darker(style.plate, 0.35f), 0.94f)));
  // Faint scan lines and a row of level-meter bars give the glass some depth.
  Mask lines(p.width, p.height);
  for (int y = 24; y < 160; y += 6) AddShape(lines, Capsule(44, y, 556, y, 0.6f));
  Fill(p, Scaled(Intersect(lines, plate), 0.10f), Solid(style.neon));
  Mask bars(p.width, p.height);
  for (int i = 0; i < 46; ++i) {
    const float x = 70 + i * 10.4f;
    const float h =
        10 + 24 * static_cast<float>(std::fabs(std::sin(i * 0.71) * std::cos(i * 0.23)));
    AddShape(bars, RoundRect(x, 158 - h, x + 5, 156, 2));
  }
  Fill(p, Scaled(bars, 0.35f), VerticalGradient(120, style.accent, 158, style.neon));
  // Two target emblems, the playfield's four targets around a centre, at the plate's ends.
  for (float cx : {66.0f, 534.0f}) {
    Mask emblem = Shape(p.width, p.height, Ring(cx, 74, 26, 2.5f));
    AddShape(emblem, Ring(cx, 74, 15, 1.5f));
    for (int k = 0; k < 4; ++k) {
      const float a = k * 1.5707963f;
      AddShape(emblem, Disc(cx + 26 * std::sin(a), 74 - 26 * std::cos(a), 4.5f));
    }
    Glow(p, emblem, 5, WithAlpha(style.neon, 0.6f));
    Fill(p, emblem, Solid(Lighter(style.neon, 0.3f)));
  }
  // A double neon rim: the main colour outside, the accent just inside.
  const Mask rim = Shape(p.width, p.height, [&](float x, float y) {
    return std::fabs(RoundRect(22, 16, 578, 164, 30)(x, y)) - 1.6f;
  });
  const Mask inner = Shape(p.width, p.height, [&](float x, float y) {
    return std::fabs(RoundRect(29, 23, 571, 157, 24)(x, y)) - 0.8f;
  });
  Glow(p, rim, 6, style.neon);
  Fill(p, rim, Solid(Lighter(style.neon, 0.45f)));
  Fill(p, Scaled(inner, 0.8f), Solid(style.accent));
  return p;
}

Drawing DrawTitleWord(const ArtStyle& style, const Typeface& face) {
  Drawing p(600, 180);
  const Lettering word = Letter(face, style.titleWord, 96, 3.5f, 2);
  const Mask wordInk = SetCentred(word, p, 300, 78);
  const float top = 78 - word.ink.height * 0.5f, bottom = 78 + word.ink.height * 0.5f;
  Glow(p, wordInk, 12, WithAlpha(style.accent, 0.8f));
  Fill(p, Shifted(Grow(wordInk, 5), 3, 4), Solid(WithAlpha(style.ink, 0.7f)));  // drop shadow
  NeonText(p, wordInk, VerticalGradient(top, kWhite, bottom, style.neon), style.ink, 4.0f,
           WithAlpha(style.neon, 0.6f), 4);
  const Lettering tagline = Letter(face, style.titleTagline, 22, 1.0f, 6);
  NeonText(p, SetCentred(tagline, p, 300, 146), Solid(Lighter(style.accent, 0.35f)), style.ink,
           2.5f, WithAlpha(style.accent, 0.7f), 4);
  return p;
}

Drawing DrawSongPanel(const ArtStyle& style, const Typeface&) {
  // The right edge meets the screen's edge, so the plate runs on past it and only the left
  // corners are rounded. Titles are dark text at (30, 20): the glass is kept light.
  Drawing p(240, 66);
  const Distance outline = RoundRect(5, 5, 270, 61, 14);
  const Mask plate = Shape(p.width, p.height, outline);
  Glow(p, plate, 4, WithAlpha(style.neon, 0.7f));
  Fill(p, Grow(plate, 1.5f), Solid(style.ink));
  Fill(p, plate, VerticalGradient(5, style.panelTop, 61, style.panelBottom));
  const Mask rim = Shape(p.width, p.height,
                         [&](float x, float y) { return std::fabs(outline(x, y) + 1.5f) - 1.0f; });
  Fill(p, rim, Solid(style.neon));
  Mask stripe = Shape(p.width, p.height, Capsule(30, 50, 232, 50, 1.2f));
  Fill(p, stripe, VerticalGradient(48, style.accent, 52, style.neon));
  // A note orb in front of the title.
  const Mask orb = Shape(p.width, p.height, Disc(17, 30, 5));
  Fill(p, Grow(orb, 1.5f), Solid(style.ink));
  Fill(p, orb, RadialGradient(16, 29, 6, kWhite, style.accent));
  return p;
}

Drawing DrawMiniDigits(const ArtStyle& style, const Typeface& face) {
  return DigitSheet(style, face, 25, 20, 26, 1.2f, 2.0f, 0);
}

Drawing DrawDigits(const ArtStyle& style, const Typeface& face) {
  return DigitSheet(style, face, 50, 50, 58, 3.0f, 3.5f, 3);
}

// Cell 0: no grade yet, a dim dash. 1-9: a badge with the grade's numeral, its colour rising
// with the grade; 4-6 add an outer ring, 7-8 a starburst, 9 is gold with a crown.
Drawing DrawRankCell(const ArtStyle& style, const Typeface& face, int grade) {
  Drawing p(40, 40);
  const Rgba colour = style.grade[grade];
  if (grade == 0) {
    const Mask dash = Shape(40, 40, RoundRect(10, 17, 30, 23, 3));
    Fill(p, Grow(dash, 1.5f), Solid(WithAlpha(style.ink, 0.8f)));
    Fill(p, dash, Solid(WithAlpha(colour, 0.8f)));
    return p;
  }
  float cy = 20, radius = 14;
  if (grade >= 7 && grade <= 8) {
    const Mask burst = Shape(40, 40, Star(20, 20, 12, 19.5f, 14.5f, 0));
    Fill(p, Grow(burst, 1.0f), Solid(style.ink));
    Fill(p, burst, RadialGradient(20, 20, 19, kWhite, colour));
    radius = 13;
  }
  if (grade == 9) {
    cy = 23;
    radius = 13.5f;
    const Mask crown = Shape(40, 40, Polygon({9, 13, 10, 2, 15, 8, 20, 0, 25, 8, 30, 2, 31, 13}));
    Glow(p, crown, 3, WithAlpha(colour, 0.9f));
    Fill(p, Grow(crown, 1.2f), Solid(style.ink));
    Fill(p, crown, VerticalGradient(0, kWhite, 13, colour));
  }
  if (grade >= 4 && grade <= 6) {
    const Mask ring = Shape(40, 40, Ring(20, 20, 17.5f, 2.0f));
    Fill(p, Grow(ring, 1.0f), Solid(style.ink));
    Fill(p, ring, Solid(Lighter(colour, 0.3f)));
  }
  const Mask badge = Shape(40, 40, Disc(20, cy, radius));
  Fill(p, Grow(badge, 1.5f), Solid(style.ink));
  Fill(p, badge,
       RadialGradient(16, cy - 5, radius + 6, Lighter(colour, 0.5f), Darker(colour, 0.15f)));
  Fill(p, Shape(40, 40, Ring(20, cy, radius - 1.2f, 1.2f)), Solid(Lighter(colour, 0.6f)));
  const Lettering numeral = Letter(face, std::to_string(grade), 24, 1.6f);
  const Mask ink = SetCentred(numeral, p, 20, cy);
  Fill(p, Grow(ink, 1.8f), Solid(style.ink));
  Fill(p, ink, Solid(kWhite));
  return p;
}

Drawing DrawRanks(const ArtStyle& style, const Typeface& face) {
  Drawing sheet(400, 40);
  for (int g = 0; g < 10; ++g) Place(sheet, DrawRankCell(style, face, g), g * 40, 0);
  return sheet;
}

// A level's name plate: the name, its keys, and note orbs in that level's colours.
Drawing DrawLevelCell(const ArtStyle& style, const Typeface& face, int level) {
  Drawing p(200, 50);
  const Rgba colour = level == 0 ? style.arrowSet : style.secondSet;
  const Distance outline = RoundRect(3, 3, 197, 47, 12);
  const Mask plate = Shape(200, 50, outline);
  Glow(p, plate, 3, WithAlpha(colour, 0.7f));
  Fill(p, plate,
       VerticalGradient(3, WithAlpha(Lighter(style.plate, 0.1f), 0.92f), 47,
                        WithAlpha(Darker(style.plate, 0.3f), 0.92f)));
  Fill(p, Shape(200, 50, [&](float x, float y) { return std::fabs(outline(x, y) + 1.0f) - 0.9f; }),
       Solid(colour));
  NeonText(p, SetAt(Letter(face, style.levelName[level], 22, 1.2f, 1), p, 14, 27),
           VerticalGradient(10, kWhite, 27, Lighter(colour, 0.4f)), style.ink, 1.5f,
           WithAlpha(colour, 0.6f), 2);
  Fill(p, SetAt(Letter(face, style.levelKeys[level], 11, 0.2f, 1), p, 15, 41),
       Solid(Lighter(colour, 0.55f)));
  // Four orbs in a cross, the playfield in small; level 2 has the second set's colour on two.
  const float cx = 170, cy = 25;
  const float dx[4] = {0, 0, -11, 11}, dy[4] = {-11, 11, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const Rgba orbColour = level == 1 && k % 2 == 1 ? style.secondSet : style.arrowSet;
    const Mask orb = Shape(200, 50, Disc(cx + dx[k], cy + dy[k], 4.2f));
    Fill(p, Grow(orb, 1.2f), Solid(style.ink));
    Fill(p, orb, RadialGradient(cx + dx[k] - 1, cy + dy[k] - 1, 5, kWhite, orbColour));
  }
  return p;
}

Drawing DrawLevels(const ArtStyle& style, const Typeface& face) {
  Drawing sheet(200, 100);
  for (int level = 0; level < 2; ++level)
    Place(sheet, DrawLevelCell(style, face, level), 0, level * 50);
  return sheet;
}

// Notes: cell 1 a round orb for the arrow keys, cell 2 a diamond for W, S, A, D, so the two
// differ in shape as well as colour; cell 0 is a plain white orb the game does not draw.
Drawing DrawBalls(const ArtStyle& style, const Typeface&) {
  Drawing sheet(42, 14);
  for (int cell = 0; cell < 3; ++cell) {
    Drawing p(14, 14);
    const Rgba colour = cell == 0 ? Hex(0xD0D0E0) : cell == 1 ? style.arrowSet : style.secondSet;
    const Distance shape =
        cell == 2 ? Polygon({7, 0.2f, 13.8f, 7, 7, 13.8f, 0.2f, 7}) : Disc(7, 7, 6.0f);
    const Mask body = Shape(14, 14, shape);
    Fill(p, body, Solid(style.ink));
    const Mask core = Shape(14, 14, [&](float x, float y) { return shape(x, y) + 1.3f; });
    Fill(p, core, RadialGradient(5.2f, 5.0f, 7.5f, Lighter(colour, 0.8f), Darker(colour, 0.1f)));
    Place(sheet, p, cell * 14, 0);
  }
  return sheet;
}

// Hit effects around a target. The game covers the middle with a disc of radius 21, so only
// the band beyond it shows: Good is a thin dim ring, Great a bright ring with rays reaching
// into the corners, in the colour of the key set that hit.
Drawing DrawHoleCell(const ArtStyle& style, int cell) {
  Drawing p(50, 50);
  if (cell == 0) {
    const Mask ring = Shape(50, 50, Ring(25, 25, 23, 2.2f));
    Glow(p, ring, 2, WithAlpha(style.good, 0.35f));
    Fill(p, ring, Solid(WithAlpha(style.good, 0.8f)));
    return p;
  }
  const Rgba colour = cell == 1 ? style.arrowSet : style.secondSet;
  // Sixteen thin rays with gaps between them, the widest into the corners, so the burst reads
  // as light against the stripes rather than as a tile.
  Mask rays(50, 50);
  for (int k = 0; k < 16; ++k) {
    const float a = k * 0.39269908f;
    const bool corner = k % 4 == 2;
    const float reach = corner ? 34.5f : k % 2 == 1 ? 27.5f : 26.0f;
    const float s = std::sin(a), c = std::cos(a), side = corner ? 5.5f : 2.6f;
    AddShape(rays, Polygon({25 + 19 * s - side * c, 25 - 19 * c - side * s, 25 + reach * s,
                            25 - reach * c, 25 + 19 * s + side * c, 25 - 19 * c + side * s}));
  }
  Glow(p, Union(rays, Shape(50, 50, Ring(25, 25, 22.0f, 4.0f))), 2, WithAlpha(colour, 0.6f));
  Fill(p, Grow(rays, 1.0f), Solid(WithAlpha(style.ink, 0.8f)));
  Fill(p, rays, RadialGradient(25, 25, 32, kWhite, Lighter(colour, 0.2f)));
  const Mask ring = Shape(50, 50, Ring(25, 25, 22.0f, 4.0f));
  Fill(p, Grow(ring, 1.0f), Solid(colour));
  Fill(p, ring, RadialGradient(25, 25, 24, kWhite, Lighter(colour, 0.5f)));
  return p;
}

Drawing DrawHoles(const ArtStyle& style, const Typeface&) {
  Drawing sheet(150, 50);
  for (int cell = 0; cell < 3; ++cell) Place(sheet, DrawHoleCell(style, cell), cell * 50, 0);
  return sheet;
}

// The result labels, one 150 x 40 row each, left aligned with an underline fading out.
Drawing DrawResultLabels(const ArtStyle& style, const Typeface& face) {
  Drawing sheet(150, 120);
  for (int row = 0; row < 3; ++row) {
    Drawing p(150, 40);
    const Mask bar = Shape(150, 40, Capsule(5, 34, 140, 34, 1.3f));
    Fill(p, Grow(bar, 1.0f), Solid(WithAlpha(style.ink, 0.7f)));
    Fill(p, bar, [&](float x, float) {
      return WithAlpha(Mix(style.accent, style.neon, x / 140), 1 - std::max(0.0f, x - 60) / 100);
    });
    NeonText(p, SetAt(Letter(face, style.labels[row], 30, 1.8f, 2), p, 6, 29),
             VerticalGradient(8, kWhite, 28, style.neon), style.ink, 2.2f,
             WithAlpha(style.neon, 0.6f), 3);
    Place(sheet, p, 0, row * 40);
  }
  return sheet;
}

}  // namespace

const std::vector<PictureFile>& PictureFiles() {
  static const std::vector<PictureFile> files = {{kTitlePicture1, DrawTitleEmblem},
                                                 {kTitlePicture2, DrawTitleWord},
                                                 {kSongPanelPicture, DrawSongPanel},
                                                 {kMiniDigitPicture, DrawMiniDigits},
                                                 {kRankPicture, DrawRanks},
                                                 {kLevelPicture, DrawLevels},
                                                 {kBallPicture, DrawBalls},
                                                 {kHolePicture, DrawHoles},
                                                 {kDigitPicture, DrawDigits},
                                                 {kResultLabelPicture, DrawResultLabels}};
  return files;
}

bool WritePictures(const std::string& dir, const ArtStyle& style, const Typeface& face,
                   std::string* error) {
  for (const PictureFile& file : PictureFiles()) {
    const Drawing picture = file.draw(style, face);
    const std::vector<uint32_t> argb = picture.ToArgb();
    if (!WritePngFile(dir + "/" + PictureFileName(file.entry), picture.width, picture.height,
                      argb.data(), true, *error))
      return false;
  }
  return true;
}

}  // namespace art
