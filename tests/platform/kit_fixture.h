// The kit started on the headless host for each test, and small canvas helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/canvas.h"
#include "platform/headless_host.h"
#include "platform/kit.h"
#include "test_support.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessHost();
    ASSERT_EQ(InitPlatform(), 0);
  }
  void TearDown() override { EndPlatform(); }

  static uint32_t Pixel(int x, int y) { return TheCanvas().pixels[y * kCanvasWidth + x]; }
  static bool CanvasIsBlack() {
    for (uint32_t p : TheCanvas().pixels)
      if (p != 0) return false;
    return true;
  }

  TempDir dir;
};
