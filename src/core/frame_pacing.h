// Holds the frame loop at 60 frames a second in cycles of 60 frames that last 1000 ms; its values
// are gameState.framePacing.
#pragma once

#include <cstdint>

constexpr double kFrameMs = 1000.0 / 60.0;  // one frame of the 60 a second

// All 0: the first frame paced after it is not held back.
void ResetFramePacing();
// Sleeps until the current frame is due; called once a frame, before PresentFrame.
void WaitNextFrame();
// The clock time the frame being drawn is due, as WaitNextFrame will wait for it; asks nothing of
// the kit. Before the first paced frame: the clock at the end of the last wait (0).
int64_t FrameDueTime();
