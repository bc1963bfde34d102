// Processors for which the build has no vector blending: the plain path is all there is.
#include "platform/blend_paths.h"

PutBlocksFunction VectorBlocks(BlendPath) { return nullptr; }
