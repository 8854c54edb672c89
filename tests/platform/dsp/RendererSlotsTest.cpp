// The renderer is called by slot index across a library boundary: the listed operations
// must sit at their indices and every other slot must exist and do nothing.
#include "tests/platform/dsp/RendererFixture.h"

#include <algorithm>

namespace {

template <class TResult, class... TArgs>
TResult CallSlot(TRenderer* Object, int Slot, TArgs... Args) {
  using TFunc = TResult (*)(TRenderer*, TArgs...);
  TFunc const* Table = *reinterpret_cast<TFunc const* const*>(Object);
  return Table[Slot](Object, Args...);
}

const int ListedSlots[] = {0,  1,  15, 26, 28, 29, 31, 42, 44, 46, 52,  55,  56,  58,  61,  63,
                           64, 67, 68, 82, 83, 85, 87, 89, 91, 93, 97,  101, 102, 103, 120, 121,
                           122, 123, 124, 126, 127, 129};

}  // namespace

TEST_F(RendererTest, ListedSlotsDrawAtTheirIndices) {
  CallSlot<void>(R, 26, uint32_t(0xFF20C040));  // SetFillColor
  CallSlot<void>(R, 82);                        // ResetPath
  CallSlot<void>(R, 101, 32.0, 32.0, 10.0, 10.0, int32_t(1));  // AddEllipse
  CallSlot<void>(R, 103, int32_t(0));           // DrawPath(fill)
  EXPECT_EQ(Pixel(32, 32), 0xFF20C040u);
  EXPECT_EQ(Pixel(5, 5), 0u);
  EXPECT_EQ(CallSlot<int32_t>(R, 126, 32.0, 32.0, int32_t(0)), 1);  // HitTest
  EXPECT_EQ(CallSlot<int32_t>(R, 126, 2.0, 2.0, int32_t(0)), 0);
  CallSlot<void>(R, 29, uint32_t(0xFF0000FF));  // SetLineColor
  CallSlot<void>(R, 42, 4.0);                   // SetLineWidth
  CallSlot<void>(R, 61, 0.0, 50.0, 64.0, 50.0);  // Line
  EXPECT_EQ(Pixel(20, 50), 0xFF0000FFu);
}

TEST_F(RendererTest, UnlistedSlotsDoNothing) {
  R->SetFillColor(0xFFFFFFFF);
  SquarePath(0, 0, W, H);
  for (int Slot = 2; Slot < 130; ++Slot)
    if (std::find(std::begin(ListedSlots), std::end(ListedSlots), Slot) == std::end(ListedSlots))
      CallSlot<void>(R, Slot);
  EXPECT_TRUE(std::all_of(FPixels.begin(), FPixels.end(), [](uint32_t P) { return P == 0; }));
  // The path and the state survived the calls.
  R->DrawPath(rdmFill);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(RendererTest, NothingIsDrawnWithoutPixels) {
  SquarePath(0, 0, W, H);
  for (int32_t Stride : {0, W * 4 - 4}) {  // rows too narrow for the width
    R->Attach(FPixels.data(), W, H - 1, Stride);
    R->DrawPath(rdmFillStroke);
  }
  R->Attach(nullptr, 0, 0, 0);
  R->DrawPath(rdmFillStroke);
  R->Ellipse(10, 10, 5, 5);
  EXPECT_TRUE(std::all_of(FPixels.begin(), FPixels.end(), [](uint32_t P) { return P == 0; }));
  EXPECT_EQ(R->HitTest(10, 10, 0), 1);  // the path itself is still there
  R->Attach(FPixels.data(), W, H, W * 4);
  R->DrawPath(rdmFill);
  EXPECT_EQ(Pixel(1, 1), 0xFFFFFFFFu);
}

TEST_F(RendererTest, BottomUpMemoryKeepsPixelZeroAtTheAddress) {
  // Rows run upwards in memory: pixel (0, 0) is the last row of the buffer.
  R->Attach(&FPixels[size_t(H - 1) * W], W, H, -W * 4);
  R->SetFillColor(0xFF112233);
  R->NoLine();
  R->Rectangle(0, 0, W, 1);
  EXPECT_EQ(FPixels[size_t(H - 1) * W + 5], 0xFF112233u);
  EXPECT_EQ(FPixels[5], 0u);
}
