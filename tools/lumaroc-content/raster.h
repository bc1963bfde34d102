// Anti-aliased drawing into float pictures: coverage masks from distance functions, mask
// filters (grow, blur) and painting a mask onto a picture with a colour or a gradient.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace art {

struct Rgba {
  float r, g, b, a;  // straight (not premultiplied) colour, each 0..1
};

// 0xRRGGBB with the given opacity.
Rgba Hex(uint32_t rrggbb, float alpha = 1.0f);
// a blended towards b by t (0: a, 1: b).
Rgba Mix(Rgba a, Rgba b, float t);

// Coverage per pixel, 0..1.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> cover;
  Mask(int w, int h) : width(w), height(h), cover(static_cast<size_t>(w) * h, 0.0f) {}
  float At(int x, int y) const;  // 0 outside the mask
};

// Premultiplied RGBA pixels, transparent at first.
struct Drawing {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  Drawing(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, {0, 0, 0, 0}) {}
  std::vector<uint32_t> ToArgb() const;  // straight ARGB32, rounded to 8 bits
};

// A signed distance in pixels from a point: negative inside the shape, positive outside.
using Distance = std::function<float(float x, float y)>;
// A straight colour for a point.
using Paint = std::function<Rgba(float x, float y)>;

Distance Disc(float cx, float cy, float radius);
Distance Ring(float cx, float cy, float radius, float thickness);
Distance RoundRect(float x0, float y0, float x1, float y1, float radius);
Distance Capsule(float ax, float ay, float bx, float by, float radius);  // a thick line
Distance Polygon(std::vector<float> xy);  // x0, y0, x1, y1, ... any simple polygon
// A star of `points` tips at outer radius, notches at inner, first tip at angle (radians, 0 up).
Distance Star(float cx, float cy, int points, float outer, float inner, float angle);

// Coverage of the shape, sampled at pixel centres with a one-pixel soft edge.
Mask Shape(int width, int height, const Distance& shape);
// Coverage of the shape added to an existing mask (union).
void AddShape(Mask& mask, const Distance& shape);

Mask Union(const Mask& a, const Mask& b);
Mask Intersect(const Mask& a, const Mask& b);  // where both cover
Mask Grow(const Mask& mask, float radius);     // every covered pixel widened by radius
Mask Blur(const Mask& mask, int radius);       // three box passes: close to a Gaussian
Mask Scaled(const Mask& mask, float factor);
// mask moved by (dx, dy) whole pixels onto a mask of the same size.
Mask Shifted(const Mask& mask, int dx, int dy);

Paint Solid(Rgba colour);
Paint VerticalGradient(float y0, Rgba top, float y1, Rgba bottom);
Paint RadialGradient(float cx, float cy, float radius, Rgba centre, Rgba edge);

// Paints colour through the mask over what the picture holds (source over).
void Fill(Drawing& picture, const Mask& mask, const Paint& paint);
// Paints a shape with a glow of the given reach and strength under it.
void Glow(Drawing& picture, const Mask& mask, int reach, Rgba colour);
// Copies a smaller picture over this one with its top-left corner at (x, y), source over.
void Place(Drawing& picture, const Drawing& part, int x, int y);

}  // namespace art
