// The kit's image store and image drawing. Images are cells of decoded pictures: a file load is
// one cell covering the whole picture, a grid load cuts several cells that share its pixels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/call_log.h"
#include "platform/canvas.h"
#include "platform/content_stream.h"
#include "platform/file_preparer.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/png_decode.h"

namespace {

constexpr size_t kMaxPngFileBytes = 64u << 20;

// A decoded picture, and for each of its rows the columns from its first pixel that is not wholly
// clear to just past its last: a row drawn with its transparency goes no further, as a clear
// pixel draws nothing. Wide pictures are often clear far from their middle (a title's glow).
struct LoadedPicture {
  Picture pixels;
  std::vector<std::pair<int, int>> drawnColumns;  // per row: [first, end), empty when all clear
};

void FindDrawnColumns(LoadedPicture& loaded) {
  const Picture& p = loaded.pixels;
  loaded.drawnColumns.resize(static_cast<size_t>(p.height));
  for (int y = 0; y < p.height; ++y) {
    const uint32_t* row = &p.argb[static_cast<size_t>(y) * p.width];
    int first = 0, end = p.width;
    while (first < end && (row[first] >> 24) == 0) ++first;
    while (end > first && (row[end - 1] >> 24) == 0) --end;
    loaded.drawnColumns[static_cast<size_t>(y)] = {first, end};
  }
}

struct Image {
  std::shared_ptr<const LoadedPicture> picture;
  int x = 0, y = 0, width = 0, height = 0;  // the cell within the picture
  std::string path;                         // the load's path in UTF-8, for the call log
  int cell = 0;
};

// Handles are indexes into the store, which is only ever emptied as a whole.
struct ImageStore {
  std::vector<Image> images;
};
ImageStore store;

const Image* Find(int handle) {
  if (handle < 0 || static_cast<size_t>(handle) >= store.images.size()) return nullptr;
  return &store.images[static_cast<size_t>(handle)];
}

// A picture file read and decoded; no picture, and the reason, when it cannot be.
struct OpenedPicture {
  std::shared_ptr<const LoadedPicture> picture;
  const char* failure = nullptr;
};

OpenedPicture OpenPicture(const char* path) {
  StreamHandle stream = OpenContentStream(path);
  if (stream == 0) return {nullptr, "no such file"};
  std::vector<uint8_t> bytes;
  const bool read = ReadWholeStream(stream, kMaxPngFileBytes, bytes);
  StreamClose(stream);
  if (!read) return {nullptr, "the file cannot be read"};
  auto picture = std::make_shared<LoadedPicture>();
  if (!DecodePng(bytes.data(), bytes.size(), picture->pixels))
    return {nullptr, "not a PNG picture it can decode"};
  FindDrawnColumns(*picture);
  return {std::move(picture), nullptr};
}

// Pictures decoded ahead of their load: the first frame's while the host opens its window, the
// song select's while the title shows; room for either, with some to spare.
FilePreparer<OpenedPicture> preparer(OpenPicture, 8);

std::shared_ptr<const LoadedPicture> LoadPicture(const char* path) {
  OpenedPicture opened;
  if (!preparer.Take(path, opened)) opened = OpenPicture(path);
  if (!opened.picture) ReportLoadFailure(path, opened.failure);
  return opened.picture;
}

int AddImage(std::shared_ptr<const LoadedPicture> picture, int x, int y, int width, int height,
             const char* path, int cell) {
  store.images.push_back(Image{std::move(picture), x, y, width, height, NarrowToUtf8(path), cell});
  return static_cast<int>(store.images.size() - 1);
}

// The source pixel as drawn: with its alpha as coverage, or opaque.
inline uint32_t Source(const Image& image, int u, int v, int transparent) {
  const Picture& pixels = image.picture->pixels;
  const uint32_t argb = pixels.argb[static_cast<size_t>(image.y + v) * pixels.width + image.x + u];
  return transparent ? argb : (argb | 0xFF000000u);
}

// Draws a source pixel at a point inside the clip: nothing to draw and an opaque pixel drawn
// unblended are done here, the rest is blended by PutPixel.
inline void Plot(Canvas& canvas, int x, int y, uint32_t argb) {
  const uint32_t alpha = argb >> 24;
  if (alpha == 0) return;
  if (alpha == 255 && canvas.blendMode == 0)
    canvas.pixels[y * kCanvasWidth + x] = argb & 0xFFFFFFu;
  else
    PutPixel(x, y, argb);
}

// The image with its top-left corner at (x, y), wide coordinates so that no position overflows.
// Row by row: a clipped row is at most the canvas's width.
void DrawUnturned(long long x, long long y, const Image& image, int transparent, bool mirrored) {
  Canvas& canvas = TheCanvas();
  const ClipRect& clip = canvas.clip;
  const long long v0 = std::max(0LL, clip.y1 - y), v1 = std::min<long long>(image.height, clip.y2 - y);
  const long long u0 = std::max(0LL, clip.x1 - x), u1 = std::min<long long>(image.width, clip.x2 - x);
  if (u0 >= u1) return;
  const Picture& pixels = image.picture->pixels;
  uint32_t turned[kCanvasWidth];  // the row as drawn, where that differs from the picture's
  for (long long v = v0; v < v1; ++v) {
    const size_t rowStart = static_cast<size_t>(image.y + v) * pixels.width;
    const uint32_t* row = &pixels.argb[rowStart + static_cast<size_t>(image.x)];
    long long first = u0, end = u1;
    if (transparent && !mirrored) {
      const auto [from, to] = image.picture->drawnColumns[static_cast<size_t>(image.y + v)];
      first = std::max<long long>(first, from - image.x);
      end = std::min<long long>(end, to - image.x);
      if (first >= end) continue;
    }
    const int count = static_cast<int>(end - first);
    const uint32_t* drawn = row + first;
    if (mirrored || !transparent) {
      const uint32_t opaque = transparent ? 0u : 0xFF000000u;
      for (int k = 0; k < count; ++k)
        turned[k] = row[mirrored ? image.width - 1 - (first + k) : first + k] | opaque;
      drawn = turned;
    }
    PutSpan(canvas.pixels + (y + v) * kCanvasWidth + x + first, drawn, count);
  }
}

void ClearStore() { store.images.clear(); }

}  // namespace

void ReleaseAllImages() { ClearStore(); }

void StartPreparingImages() { preparer.Start(); }

void HoldPreparingImages() { preparer.Hold(); }

bool ImagePrepared(const char* path) { return preparer.Ready(path); }

void PrepareImage(const char* path) { preparer.Name(path); }

int LiveImageCount() { return static_cast<int>(store.images.size()); }

std::string ImageLogName(int image) {
  const Image* found = Find(image);
  if (found == nullptr) return "-1";
  return "img:" + found->path + "#" + std::to_string(found->cell);
}

int DeleteAllImages(int ignored) {
  if (CallLogEnabled()) CallLine("DeleteAllImages").Int(ignored);
  ClearStore();
  return 0;
}

int LoadImageFile(const char* path, int flags) {
  if (CallLogEnabled()) CallLine("LoadImageFile").Text(NarrowToUtf8(path)).Int(flags);
  std::shared_ptr<const LoadedPicture> picture = LoadPicture(path);
  if (!picture) return -1;
  const int width = picture->pixels.width, height = picture->pixels.height;
  return AddImage(std::move(picture), 0, 0, width, height, path, 0);
}

int LoadImageGrid(const char* path, int count, int across, int down, int cellWidth,
                  int cellHeight, int* handles, int flags) {
  if (CallLogEnabled())
    CallLine("LoadImageGrid").Text(NarrowToUtf8(path)).Int(count).Int(across).Int(down)
        .Int(cellWidth).Int(cellHeight).Int(flags);
  if (handles == nullptr || count <= 0) return -1;
  for (int i = 0; i < count; ++i) handles[i] = -1;
  if (across <= 0 || down <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
      count > static_cast<long long>(across) * down)
    return -1;
  std::shared_ptr<const LoadedPicture> picture = LoadPicture(path);
  // Every cell must lie inside the picture; a grid larger than the picture loads nothing.
  if (!picture) return -1;
  if (static_cast<long long>(across) * cellWidth > picture->pixels.width ||
      static_cast<long long>(down) * cellHeight > picture->pixels.height) {
    ReportLoadFailure(path, "the picture is smaller than its grid of cells");
    return -1;
  }
  for (int i = 0; i < count; ++i)
    handles[i] = AddImage(picture, (i % across) * cellWidth, (i / across) * cellHeight, cellWidth,
                          cellHeight, path, i);
  return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
  if (CallLogEnabled()) CallLine("DrawImage").Int(x).Int(y).Word(ImageLogName(image)).Int(transparent);
  const Image* found = Find(image);
  if (found == nullptr) return -1;
  if (!CanvasDrawing()) return 0;
  DrawUnturned(x, y, *found, transparent, false);
  return 0;
}

int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  if (CallLogEnabled())
    CallLine("DrawImageStretched").Int(x1).Int(y1).Int(x2).Int(y2).Word(ImageLogName(image))
        .Int(transparent);
  const Image* found = Find(image);
  if (found == nullptr) return -1;
  if (!CanvasDrawing()) return 0;
  const long long width = static_cast<long long>(x2) - x1, height = static_cast<long long>(y2) - y1;
  if (width <= 0 || height <= 0) return 0;
  Canvas& canvas = TheCanvas();
  const ClipRect& clip = canvas.clip;
  // Nearest neighbour: each target pixel takes the source pixel under its centre.
  for (int y = std::max(y1, clip.y1); y < std::min(y2, clip.y2); ++y) {
    const int v = static_cast<int>((2 * (static_cast<long long>(y) - y1) + 1) * found->height / (2 * height));
    for (int x = std::max(x1, clip.x1); x < std::min(x2, clip.x2); ++x) {
      const int u = static_cast<int>((2 * (static_cast<long long>(x) - x1) + 1) * found->width / (2 * width));
      Plot(canvas, x, y, Source(*found, u, v, transparent));
    }
  }
  return 0;
}

int DrawImageRotated(int centerX, int centerY, double scale, double angle, int image,
                     int transparent, int mirrored) {
  if (CallLogEnabled())
    CallLine("DrawImageRotated").Int(centerX).Int(centerY).Double(scale).Double(angle)
        .Word(ImageLogName(image)).Int(transparent).Int(mirrored);
  const Image* found = Find(image);
  if (found == nullptr) return -1;
  if (!CanvasDrawing()) return 0;
  if (!std::isfinite(scale) || !std::isfinite(angle) || scale == 0) return 0;
  // Unturned and unscaled, the mapping below puts the top-left corner here exactly; a plain
  // blit gives the same pixels much faster.
  if (angle == 0 && scale == 1) {
    DrawUnturned(centerX - (found->width + 1) / 2LL, centerY - (found->height + 1) / 2LL, *found,
                 transparent, mirrored != 0);
    return 0;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  const double halfWidth = found->width / 2.0, halfHeight = found->height / 2.0;
  // Every pixel the turned image can touch lies within this distance of the centre.
  const double reach = std::fabs(scale) * std::hypot(halfWidth, halfHeight) + 1;
  Canvas& canvas = TheCanvas();
  const ClipRect& clip = canvas.clip;
  const int xFrom = static_cast<int>(std::max<double>(clip.x1, std::floor(centerX - reach)));
  const int xTo = static_cast<int>(std::min<double>(clip.x2, std::ceil(centerX + reach)));
  const int yFrom = static_cast<int>(std::max<double>(clip.y1, std::floor(centerY - reach)));
  const int yTo = static_cast<int>(std::min<double>(clip.y2, std::ceil(centerY + reach)));
  // Inverse mapping: turn each target pixel centre back by -angle and undo the scale.
  for (int y = yFrom; y < yTo; ++y) {
    const double dy = y + 0.5 - centerY;
    for (int x = xFrom; x < xTo; ++x) {
      const double dx = x + 0.5 - centerX;
      const double u = (dx * c + dy * s) / scale + halfWidth;
      const double v = (-dx * s + dy * c) / scale + halfHeight;
      if (!(u >= 0 && u < found->width && v >= 0 && v < found->height)) continue;
      int column = static_cast<int>(u);
      if (mirrored) column = found->width - 1 - column;
      Plot(canvas, x, y, Source(*found, column, static_cast<int>(v), transparent));
    }
  }
  return 0;
}
