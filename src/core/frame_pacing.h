// Holds the frame loop at 60 frames a second in cycles of 60 frames that last 1000 ms; its values
// are gameState.framePacing.
#pragma once

// All 0: the first frame paced after it is not held back.
void ResetFramePacing();
// Sleeps until the current frame is due; called once a frame, before PresentFrame.
void WaitNextFrame();
