// The kit's window, frame, clock, keyboard and shape-drawing operations.
#include <algorithm>
#include <iterator>
#include <string>

#include "platform/call_log.h"
#include "platform/canvas.h"
#include "platform/glyph_cache.h"
#include "platform/host.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace {
struct KitSettings {
  std::string caption = "Lumaroc";
  bool multipleInstancesAllowed = true;
  bool started = false;
};
KitSettings settings;

inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Files named from now on wait for the next start; those named and not loaded are dropped.
void HoldPreparing() {
  HoldPreparingImages();
  HoldPreparingSounds();
}
}  // namespace

int SetLogFileOutput(int enabled) {
  if (CallLogEnabled()) CallLine("SetLogFileOutput").Int(enabled);
  return 0;  // the kit never writes a log file; its log goes to the sink a tool sets
}

int SetWindowCaption(const char* caption) {
  if (CallLogEnabled()) CallLine("SetWindowCaption").Text(caption ? caption : "");
  settings.caption = caption ? caption : "";
  return 0;
}

int SetMultipleInstancesAllowed(int allowed) {
  if (CallLogEnabled()) CallLine("SetMultipleInstancesAllowed").Int(allowed);
  settings.multipleInstancesAllowed = allowed != 0;
  return 0;
}

int ChangeWindowMode(int windowed) {
  if (CallLogEnabled()) CallLine("ChangeWindowMode").Int(windowed);
  return windowed == 1 ? 0 : -1;  // a window is the only mode the kit offers
}

int InitPlatform() {
  if (CallLogEnabled()) CallLine("InitPlatform");
  if (settings.started) return 0;
  HostSettings hostSettings{settings.caption.c_str(), !settings.multipleInstancesAllowed};
  // While the host opens its window: the face is found, and the files named for the first frame
  // are opened.
  StartFaceLookup();
  StartFileLayer();
  StartPreparingImages();
  StartPreparingSounds();
  if (CurrentHost().Init(hostSettings) != 0) {
    HoldPreparing();
    EndFileLayer();
    return -1;
  }
  ResetCanvas();
  ResetText();
  ResetFrameCount();
  settings.started = true;
  return 0;
}

int EndPlatform() {
  if (CallLogEnabled()) CallLine("EndPlatform");
  if (!settings.started) return -1;
  ReleaseAllImages();
  ReleaseAllSounds();
  HoldPreparing();
  EndFileLayer();
  CurrentHost().End();
  settings.started = false;
  // The next run in this process logs its calls before InitPlatform as frame 0, not as the
  // last frame of this one.
  ResetFrameCount();
  return 0;
}

int SetScreenMode(int width, int height, int colorBits, int refreshRate) {
  if (CallLogEnabled()) CallLine("SetScreenMode").Int(width).Int(height).Int(colorBits).Int(refreshRate);
  return width == kCanvasWidth && height == kCanvasHeight ? 0 : -1;
}

int SetClipRect(int x1, int y1, int x2, int y2) {
  if (CallLogEnabled()) CallLine("SetClipRect").Int(x1).Int(y1).Int(x2).Int(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  TheCanvas().clip = {Clamp(x1, 0, kCanvasWidth), Clamp(y1, 0, kCanvasHeight),
                      Clamp(x2, 0, kCanvasWidth), Clamp(y2, 0, kCanvasHeight)};
  return 0;
}

int SelectDrawTarget(int target) {
  if (CallLogEnabled()) CallLine("SelectDrawTarget").Int(target);
  return target == kBackBuffer ? 0 : -1;
}

int ClearScreen() {
  if (CallLogEnabled()) CallLine("ClearScreen");
  if (!CanvasDrawing()) return 0;
  Canvas& canvas = TheCanvas();
  std::fill(std::begin(canvas.pixels), std::end(canvas.pixels), 0u);
  return 0;
}

int PresentFrame() {
  if (CallLogEnabled()) CallLine("PresentFrame");
  CurrentHost().Present(TheCanvas().pixels);
  CountPresentedFrame();
  DecodeSoundsHere();
  TakeCutPreviews();
  return 0;
}

int PumpMessages() {
  if (CallLogEnabled()) CallLine("PumpMessages");
  return CurrentHost().PumpMessages();
}

int NowMilliseconds() { return CurrentHost().NowMilliseconds() & 0x7FFFFFFF; }

void Sleep(int milliseconds) {
  if (CallLogEnabled()) CallLine("Sleep").Int(milliseconds);
  if (milliseconds > 0) CurrentHost().Sleep(milliseconds);
}

int IsKeyDown(int scanCode) { return CurrentHost().IsKeyDown(scanCode) ? 1 : 0; }

int ColorFromRgb(int red, int green, int blue) {
  return (Clamp(red, 0, 255) << 16) | (Clamp(green, 0, 255) << 8) | Clamp(blue, 0, 255);
}

int DrawRect(int x1, int y1, int x2, int y2, int color, int filled) {
  if (CallLogEnabled()) CallLine("DrawRect").Int(x1).Int(y1).Int(x2).Int(y2).Color(color).Int(filled);
  if (!CanvasDrawing()) return 0;
  uint32_t rgb = RgbOf(color);
  if (filled) {
    FillRectPixels(x1, y1, x2, y2, rgb);
  } else {
    FillRectPixels(x1, y1, x2, y1 + 1, rgb);
    FillRectPixels(x1, y2 - 1, x2, y2, rgb);
    FillRectPixels(x1, y1 + 1, x1 + 1, y2 - 1, rgb);
    FillRectPixels(x2 - 1, y1 + 1, x2, y2 - 1, rgb);
  }
  return 0;
}

int DrawCircleShape(int x, int y, int radius, int color, int filled, int thickness) {
  if (CallLogEnabled())
    CallLine("DrawCircleShape").Int(x).Int(y).Int(radius).Color(color).Int(filled).Int(thickness);
  if (!CanvasDrawing()) return 0;
  uint32_t rgb = RgbOf(color);
  if (filled) {
    FillCirclePixels(x, y, radius, rgb);
    return 0;
  }
  // A ring of the given thickness: pixels whose centre lies between the two radii.
  const long long outer = static_cast<long long>(radius) * radius + radius;
  const int innerRadius = radius - std::max(thickness, 1);
  const long long inner = innerRadius < 0 ? -1 : static_cast<long long>(innerRadius) * innerRadius + innerRadius;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      long long d = static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy;
      if (d <= outer && d > inner) PutPixel(x + dx, y + dy, 0xFF000000u | rgb);
    }
  return 0;
}

int SetBlend(int mode, int param) {
  if (CallLogEnabled()) CallLine("SetBlend").Int(mode).Int(param);
  Canvas& canvas = TheCanvas();
  canvas.blendMode = mode == 1 ? 1 : 0;
  canvas.blendParam = mode == 1 ? Clamp(param, 0, 255) : 255;
  return 0;
}
