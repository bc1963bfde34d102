// The picture tests' fixture: the kit on the headless host, and the colours of the pictures.
#pragma once

#include <cstdint>

#include "kit_fixture.h"
#include "platform/kit_internal.h"

constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

class ImageTest : public KitTest {};
