/*
 * Draws anti-aliased pictures in two stages: distance functions are sampled into coverage masks,
 * and a paint is then blended through a mask into a premultiplied float picture. Shape and paint
 * builders return closures that hold their parameters by value, so they stay valid after the
 * arguments are gone. Mask filters return a new mask, which lets them be nested, as Glow does with
 * grow, blur and scale. Colours enter straight, are multiplied by alpha while blending, and are
 * divided back when ToArgb packs the result.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace art {
namespace {

// A NaN comes out as 0, since max keeps its first argument when the comparison fails; the
// gradients below rely on that for 0 / 0.
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

uint32_t Channel(float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); }

// Adds coverage of a straight colour onto a premultiplied pixel.
void Over(Rgba& dst, Rgba src, float coverage) {
  // src is straight, so its colour is multiplied by a here, while dst already holds its alpha.
  // White at alpha 0.5 with coverage 0.5 gives a = 0.25, and opaque black becomes 0.25 grey.
  const float a = src.a * coverage;
  dst.r = src.r * a + dst.r * (1.0f - a);
  dst.g = src.g * a + dst.g * (1.0f - a);
  dst.b = src.b * a + dst.b * (1.0f - a);
  dst.a = a + dst.a * (1.0f - a);
}

// One box pass of width 2 * radius + 1 along x (step 1) or y (step width).
void BoxPass(std::vector<float>& v, int count, int lines, int step, int lineStep, int radius) {
  // The line is copied first because the results overwrite v while later windows still need the
  // old values.
  std::vector<float> line(static_cast<size_t>(count));
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    const size_t base = static_cast<size_t>(l) * lineStep;
    for (int i = 0; i < count; ++i) line[i] = v[base + static_cast<size_t>(i) * step];
    float sum = 0;
    for (int i = -radius; i <= radius; ++i)
      if (i >= 0 && i < count) sum += line[i];
    for (int i = 0; i < count; ++i) {
      v[base + static_cast<size_t>(i) * step] = sum * scale;
      const int out = i - radius, in = i + radius + 1;
      if (out >= 0) sum -= line[out];
      if (in < count) sum += line[in];
    }
  }
}

}  // namespace

Rgba Hex(uint32_t rrggbb, float alpha) {
  return {static_cast<float>((rrggbb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rrggbb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rrggbb & 0xFF) / 255.0f, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

float Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
  return cover[static_cast<size_t>(y) * width + x];
}

std::vector<uint32_t> Drawing::ToArgb() const {
  std::vector<uint32_t> argb(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const Rgba& p = pixels[i];
    const uint32_t a = Channel(p.a);
    if (a == 0) continue;  // fully transparent pixels are written as 0 so equal pictures match
    // Dividing by alpha undoes the premultiplication. The test above keeps the divisor away from
    // zero.
    argb[i] = a << 24 | Channel(p.r / p.a) << 16 | Channel(p.g / p.a) << 8 | Channel(p.b / p.a);
  }
  return argb;
}

Distance Disc(float cx, float cy, float radius) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance Ring(float cx, float cy, float radius, float thickness) {
  return [=](float x, float y) {
    // With radius 10 and thickness 4, a point 10 from the centre gives -2, and points 8 or 12 away
    // give 0.
    return std::fabs(std::hypot(x - cx, y - cy) - radius) - thickness * 0.5f;
  };
}

Distance RoundRect(float x0, float y0, float x1, float y1, float radius) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  // The box is shrunk by radius and the final subtraction grows it back, which rounds the corners.
  // This expects radius to be at most half the shorter side.
  const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    // For a box from 0 to 10 with radius 2, hx is 3: the point (10, 5) gives outside = 2 and a
    // result of 0, and the centre gives -3 - 2 = -5.
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Distance Capsule(float ax, float ay, float bx, float by, float radius) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // t is the nearest point's place along the segment, clamped to its ends. When both ends
    // coincide it stays 0 and the capsule becomes a disc.
    const float t = len2 > 0 ? Clamp01((px * dx + py * dy) / len2) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - radius;
  };
}

Distance Polygon(std::vector<float> xy) {
  return [xy = std::move(xy)](float x, float y) {
    const size_t n = xy.size() / 2;
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last vertex, which closes the outline. With no vertices the
    // loop does not run and the huge distance gives no coverage.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float ax = xy[2 * j], ay = xy[2 * j + 1], bx = xy[2 * i], by = xy[2 * i + 1];
      const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
      const float len2 = ex * ex + ey * ey;
      const float t = len2 > 0 ? Clamp01((wx * ex + wy * ey) / len2) : 0.0f;
      best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
      // Even-odd test: each edge crossed to the right of the point flips inside. The first
      // comparison counts a shared vertex once and is false for horizontal edges, so ey is not
      // zero in the division.
      if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
    }
    return inside ? -best : best;
  };
}

Distance Star(float cx, float cy, int points, float outer, float inner, float angle) {
  std::vector<float> xy;
  for (int i = 0; i < 2 * points; ++i) {
    // Tips and notches alternate every pi / points, so five points make ten vertices 36 degrees
    // apart. Sine for x and minus cosine for y put angle 0 at the top, as y grows downwards.
    const double a = angle + 3.14159265358979323846 * i / points;
    const float r = i % 2 == 0 ? outer : inner;
    xy.push_back(cx + r * static_cast<float>(std::sin(a)));
    xy.push_back(cy - r * static_cast<float>(std::cos(a)));
  }
  return Polygon(std::move(xy));
}

Mask Shape(int width, int height, const Distance& shape) {
  Mask mask(width, height);
  AddShape(mask, shape);
  return mask;
}

void AddShape(Mask& mask, const Distance& shape) {
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      float& c = mask.cover[static_cast<size_t>(y) * mask.width + x];
      // A distance of 0 gives coverage 0.5, -0.5 gives 1 and 0.5 gives 0. Taking the larger value
      // keeps overlapping shapes from adding up.
      c = std::max(c, Clamp01(0.5f - shape(x + 0.5f, y + 0.5f)));
    }
}

Mask Union(const Mask& a, const Mask& b) {
  Mask out = a;
  // Pixels are paired by index, so both masks need the same width to line up.
  for (size_t i = 0; i < out.cover.size() && i < b.cover.size(); ++i)
    out.cover[i] = std::max(out.cover[i], b.cover[i]);
  return out;
}

Mask Intersect(const Mask& a, const Mask& b) {
  Mask out = a;
  for (size_t i = 0; i < out.cover.size(); ++i)
    out.cover[i] *= i < b.cover.size() ? b.cover[i] : 0.0f;
  return out;
}

Mask Grow(const Mask& mask, float radius) {
  Mask out(mask.width, mask.height);
  const int reach = static_cast<int>(std::ceil(radius)) + 1;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      float best = 0;
      for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
          const float c = mask.At(x + dx, y + dy);
          // The edge factor is at most 1, so a pixel no stronger than best cannot improve it and
          // the square root is saved.
          if (c <= best) continue;
          const float edge = Clamp01(radius + 0.5f - std::hypot(float(dx), float(dy)));
          best = std::max(best, c * edge);
        }
      out.cover[static_cast<size_t>(y) * out.width + x] = best;
    }
  return out;
}

Mask Blur(const Mask& mask, int radius) {
  Mask out = mask;
  if (radius <= 0) return out;
  // Each pass spreads coverage by radius, so three reach 3 * radius pixels in each direction.
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(out.cover, out.width, out.height, 1, out.width, radius);
    BoxPass(out.cover, out.height, out.width, out.width, 1, radius);
  }
  return out;
}

Mask Scaled(const Mask& mask, float factor) {
  Mask out = mask;
  for (float& c : out.cover) c = Clamp01(c * factor);
  return out;
}

Mask Shifted(const Mask& mask, int dx, int dy) {
  Mask out(mask.width, mask.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.cover[static_cast<size_t>(y) * out.width + x] = mask.At(x - dx, y - dy);
  return out;
}

Paint Solid(Rgba colour) {
  return [=](float, float) { return colour; };
}

Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom) {
  // When y0 equals y1 the division gives an infinity or NaN, which the clamp turns into a hard
  // step from top to bottom.
  return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint RadialGradient(float cx, float cy, float radius, Rgba centre, Rgba edge) {
  return [=](float x, float y) {
    return Mix(centre, edge, Clamp01(std::hypot(x - cx, y - cy) / radius));
  };
}

void Fill(Drawing& picture, const Mask& mask, const Paint& paint) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const float c = mask.At(x, y);
      if (c <= 0.0f) continue;
      Over(picture.pixels[static_cast<size_t>(y) * picture.width + x], paint(x + 0.5f, y + 0.5f),
           c);
    }
}

void Glow(Drawing& picture, const Mask& mask, int reach, Rgba colour) {
  // Only the glow is painted, so the shape itself has to be filled afterwards to lie on top. A
  // reach of 10 grows the mask by 3, blurs it with radius 10 and strengthens it by half.
  Fill(picture, Scaled(Blur(Grow(mask, reach * 0.3f), reach), 1.5f), Solid(colour));
}

void Place(Drawing& picture, const Drawing& part, int x, int y) {
  for (int py = 0; py < part.height; ++py)
    for (int px = 0; px < part.width; ++px) {
      const int tx = x + px, ty = y + py;
      if (tx < 0 || ty < 0 || tx >= picture.width || ty >= picture.height) continue;
      const Rgba& s = part.pixels[static_cast<size_t>(py) * part.width + px];
      Rgba& d = picture.pixels[static_cast<size_t>(ty) * picture.width + tx];
      // Both pictures are premultiplied, so the source colour is added as it is; multiplying by
      // its alpha again would darken soft edges.
      d = {s.r + d.r * (1 - s.a), s.g + d.g * (1 - s.a), s.b + d.b * (1 - s.a),
           s.a + d.a * (1 - s.a)};
    }
}

}  // namespace art
