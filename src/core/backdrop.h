// The striped green backdrop every scene draws over.
#pragma once

void DrawBackdrop();  // 46 rectangles over the whole screen
