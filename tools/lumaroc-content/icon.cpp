#include "icon.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "input_file.h"
#include "os/byte_order.h"
#include "made_files.h"
#include "png_file.h"

namespace art {
namespace {

// The drawing is laid out on a 256-unit square and scaled to the size asked for.
constexpr float kUnits = 256.0f;

}  // namespace

Drawing DrawIcon(const ArtStyle& style, int size) {
  Drawing p(size, size);
  const float k = size / kUnits;
  // A stroke of w units, at least one pixel wide whatever the size.
  const auto stroke = [k](float w) { return std::max(w * k, 0.6f); };
  const Distance plate = RoundRect(8 * k, 8 * k, 248 * k, 248 * k, 52 * k);
  const Mask body = Shape(size, size, plate);
  Fill(p, body, VerticalGradient(8 * k, style.plate, 248 * k, style.ink));
  const Mask rim = Shape(size, size, [&](float x, float y) {
    return std::abs(plate(x, y)) - stroke(5);
  });
  Fill(p, rim, Solid(style.neon));

  // The four targets around the centre, as the playfield has them.
  const float reach = 66 * k, centre = 128 * k, radius = 28 * k;
  Mask targets(size, size);
  for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{1, 0}})
    AddShape(targets, Ring(centre + dx * reach, centre + dy * reach, radius, stroke(9)));
  if (size >= 48) Glow(p, targets, std::max(1, static_cast<int>(6 * k)), style.neon);
  Fill(p, targets, Solid(style.neon));

  // A note on its way from the centre to the right-hand target.
  const float noteX = centre + 18 * k, noteR = std::max(17 * k, 1.6f);
  const Mask note = Shape(size, size, Disc(noteX, centre, noteR));
  Fill(p, Grow(note, stroke(4)), Solid(style.ink));
  Fill(p, note, RadialGradient(noteX - noteR * 0.3f, centre - noteR * 0.3f, noteR * 1.4f,
                               Mix(style.accent, Hex(0xFFFFFF), 0.7f), style.accent));
  return p;
}

bool WriteIcons(const std::string& dir, const ArtStyle& style, std::string* error) {
  // The .ico holds each size as a PNG, which every Windows since Vista reads.
  std::vector<std::string> pngs;
  for (int size : kIconSizes) {
    const Drawing icon = DrawIcon(style, size);
    const std::vector<uint32_t> argb = icon.ToArgb();
    const std::string path = dir + "/lumaroc-" + std::to_string(size) + ".png";
    std::string bytes;
    if (!WritePngFile(path, size, size, argb.data(), true, *error) ||
        !ReadInputFile(path, &bytes, error))
      return false;
    pngs.push_back(std::move(bytes));
  }
  std::vector<uint8_t> ico;
  AppendLe(ico, 0, 2);  // reserved
  AppendLe(ico, 1, 2);  // an icon, not a cursor
  AppendLe(ico, static_cast<uint32_t>(pngs.size()), 2);
  uint32_t offset = static_cast<uint32_t>(6 + 16 * pngs.size());
  for (size_t i = 0; i < pngs.size(); ++i) {
    const uint32_t side = kIconSizes[i] >= 256 ? 0 : kIconSizes[i];  // 0 stands for 256
    AppendLe(ico, side, 1);
    AppendLe(ico, side, 1);
    AppendLe(ico, 0, 2);   // no palette, reserved
    AppendLe(ico, 1, 2);   // colour planes
    AppendLe(ico, 32, 2);  // bits per pixel
    AppendLe(ico, static_cast<uint32_t>(pngs[i].size()), 4);
    AppendLe(ico, offset, 4);
    offset += static_cast<uint32_t>(pngs[i].size());
  }
  for (const std::string& png : pngs) ico.insert(ico.end(), png.begin(), png.end());
  return WriteWholeFile(dir + "/lumaroc.ico", std::string(ico.begin(), ico.end()), error);
}

}  // namespace art
