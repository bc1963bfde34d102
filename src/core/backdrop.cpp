/*
 * Paints vertical stripes 20 pixels wide in two alternating greens, then lays horizontal bands of
 * a third green over them, 20 pixels apart.
 */
#include "core/backdrop.h"

#include "platform/kit.h"

void DrawBackdrop() {
  const int green1 = ColorFromRgb(30, 170, 30);
  for (int x = 0; x <= 640; x += 40) DrawRect(x, 0, x + 20, 480, green1, 1);
  const int green2 = ColorFromRgb(15, 180, 15);
  for (int x = 20; x <= 620; x += 40) DrawRect(x, 0, x + 20, 480, green2, 1);
  const int green3 = ColorFromRgb(45, 190, 45);
  for (int y = 0; y <= 480; y += 40) DrawRect(0, y, 640, y + 20, green3, 1);
}
