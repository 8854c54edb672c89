// Loads the renderer library from the build's bin folder and gives each test a fresh
// renderer attached to a cleared 64 x 64 bitmap.
#pragma once

#include "graphics/Renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TRendererFactory LoadRendererFactory();

class RendererTest : public ::testing::Test {
protected:
  static constexpr int W = 64, H = 64;

  void SetUp() override;
  void TearDown() override;

  uint32_t Pixel(int X, int Y) const { return FPixels[size_t(Y) * W + size_t(X)]; }
  static int Channel(uint32_t Color, int Shift) { return int((Color >> Shift) & 0xFF); }
  // Fills the table of the gradient just started with a straight ramp From -> To.
  static void FillRamp(TGradientEntry* Table, uint32_t From, uint32_t To);
  void SquarePath(double X1, double Y1, double X2, double Y2);

  std::vector<uint32_t> FPixels = std::vector<uint32_t>(W * H, 0);
  TRenderer* R = nullptr;
};
