// Placeholder until the image loaders land: every load fails, every draw does nothing.
#include "platform/call_log.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"

void ReleaseAllImages() {}
std::string ImageLogName(int) { return "-1"; }

int DeleteAllImages(int ignored) {
  if (CallLogEnabled()) CallLine("DeleteAllImages").Int(ignored);
  return 0;
}
int LoadImageFile(const char*, int) { return -1; }
int LoadImageGrid(const char*, int count, int, int, int, int, int* handles, int) {
  for (int i = 0; i < count; ++i) handles[i] = -1;
  return -1;
}
int DrawImage(int, int, int, int) { return -1; }
int DrawImageStretched(int, int, int, int, int, int) { return -1; }
int DrawImageRotated(int, int, double, double, int, int, int) { return -1; }
