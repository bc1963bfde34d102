// Holds the frame loop at 60 frames a second in cycles of 60 frames that last 1000 ms.
#pragma once

#include <cstdint>

struct FramePacing {
  int32_t frameIndex;  // 0-59, the frame being paced within its cycle
  int32_t cycleStart;  // clock at the end of the cycle's frame 0
  int32_t lastTick;    // clock at the end of the previous wait; 0 before the first
};
extern FramePacing framePacing;

void ResetFramePacing();
// Sleeps until the current frame is due; called once a frame, before PresentFrame.
void WaitNextFrame();
