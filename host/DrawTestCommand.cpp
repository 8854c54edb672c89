// trivane draw-test: a sheet with every bitmap primitive in a cell of its own, written as a
// PNG file, so that a person can look at all of them at a glance.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <string>

#include "graphics/DIB.h"
#include "host/Commands.h"
#include "host/HostError.h"

namespace {

const char Usage[] =
    "usage: trivane draw-test [-o FILE]\n"
    "Draws every bitmap primitive into one sheet and writes it as a PNG file (default\n"
    "sheet.png). The cells are listed on standard output, left to right, top to bottom.\n";

// Cells are placed by these sizes, but the drawings below use literal coordinates made for 120 x
// 96, so a smaller cell would clip them.
constexpr int CellW = 120, CellH = 96, Columns = 6;
constexpr uint32_t Ink = 0xFFE8E8E8, Accent = 0xFF3FA0E0, Warm = 0xFFE07A30;

using TCell = void (*)(TDIB& D);

// The lambdas in the table capture nothing, which is what lets them convert to the plain function
// pointer TCell. A cell that needs state has to create it inside its own body.
struct TEntry {
  const char* Name;
  TCell Draw;
};

// Each cell draws at its own (0, 0) with the clip set to the cell.
const TEntry Cells[] = {
    {"FillRectAlpha opaque, 50 %, 25 %", [](TDIB& D) {
       // The last argument is the opacity in 1/256 steps: 256 is opaque, 128 is 50 % and 64 is 25
       // %. The rectangles overlap so that the blending shows.
       D.FillRectAlpha(TRect(10, 10, 50, 80), Accent, 256);
       D.FillRectAlpha(TRect(35, 20, 80, 60), Warm, 128);
       D.FillRectAlpha(TRect(60, 40, 110, 86), Ink, 64);
     }},
    {"FrameRectAlpha, FrameRect3D, FillFramedRect", [](TDIB& D) {
       D.FrameRectAlpha(TRect(8, 8, 52, 48), Accent, 256, 3);
       D.FrameRect3D(TRect(62, 8, 112, 48), 0xFFFFFFFF, 0xFF404040, 256);
       D.FillFramedRect(TRect(20, 56, 100, 88), Ink, Warm, 256, 2);
     }},
    {"FillRoundRect (two corners square)", [](TDIB& D) {
       D.FillRoundRect(TRect(8, 8, 112, 44), 10, Accent, 256);
       D.FillRoundRect(TRect(8, 52, 112, 88), 14, Warm, 200, true, false, false, true);
     }},
    {"FillRoundRectGradient", [](TDIB& D) {
       D.FillRoundRectGradient(TRect(10, 8, 110, 88), 12, 0xFF5A6A7A, 0xFF1A2028, 256);
     }},
    {"FrameRoundRect widths 1 and 3", [](TDIB& D) {
       D.FrameRoundRect(TRect(8, 8, 112, 44), 8, 1, Ink, 256);
       D.FrameRoundRect(TRect(8, 52, 112, 88), 12, 3, Accent, 256);
     }},
    {"FillGradient plain, flag 1, quadratic", [](TDIB& D) {
       D.FillGradient(TRect(6, 8, 40, 88), 0xFF000000, 0xFFFFFFFF, 256);
       D.FillGradient(TRect(43, 8, 77, 88), 0xFF000000, 0xFFFFFFFF, 256, gfNoEnds);
       D.FillGradient(TRect(80, 8, 114, 88), Accent, Warm, 256, gfQuadratic);
     }},
    {"FillPattern diagonal and rows", [](TDIB& D) {
       D.FillPattern(TRect(8, 8, 56, 88), Ink, 0xFF303030, 256, 1);
       D.FillPattern(TRect(64, 8, 112, 88), Accent, 0xFF103040, 256, 2);
     }},
    {"FillRectAA at 1/256 pixel, curves 0 and 3", [](TDIB& D) {
       // Coordinates are in 1/256 pixel: 10 * 256 + 77 is 2637, or about 10.3 pixels. All four
       // edges fall between pixels, so each one shows partial coverage.
       D.FillRectAA(TRect(10 * 256 + 77, 10 * 256 + 200, 50 * 256 + 130, 86 * 256 + 40), Ink, 256, 0);
       D.FillRectAA(TRect(62 * 256 + 77, 10 * 256 + 200, 110 * 256 + 130, 86 * 256 + 40), Ink, 256, 3);
     }},
    {"FillDisc radii 3, 10, 30", [](TDIB& D) {
       D.FillDisc(14, 48, 0, 3, Ink, 1.0f);
       D.FillDisc(36, 48, 0, 10, Warm, 1.0f);
       D.FillDisc(82, 48, 0, 30, Accent, 0.8f);
     }},
    {"FillDisc rings", [](TDIB& D) {
       // A non-zero inner radius leaves a hole: 16 and 24 give a band 8 pixels wide, 22 and 24 one
       // of 2 pixels.
       D.FillDisc(32, 48, 16, 24, Accent, 1.0f);
       D.FillDisc(88, 48, 22, 24, Ink, 1.0f);
     }},
    {"FillSoftDisc plain and steep", [](TDIB& D) {
       D.FillSoftDisc(32, 48, 6, 26, Ink, 1.0f);
       D.FillSoftDisc(88, 48, 6, 26, Ink, 1.0f, 1);
     }},
    {"FillEllipse aspects 0.5 and 1.5", [](TDIB& D) {
       D.FillEllipse(32, 48, 24, 0.5f, Warm, 1.0f);
       D.FillEllipse(88, 48, 20, 1.5f, Accent, 1.0f, 1);
     }},
    {"FillGlow falloffs 1 and 20", [](TDIB& D) {
       D.FillGlow(32, 48, 4, 28, Accent, 1.0f, 1.0f);
       D.FillGlow(88, 48, 4, 28, Accent, 1.0f, 20.0f);
     }},
    {"FillShade", [](TDIB& D) { D.FillShade(TRect(0, 0, CellW, CellH), 60, 0, 80, 1.0f, 0xFFFFFFFF, 0.6f); }},
    {"FillAngularPattern kinds 1 and 17", [](TDIB& D) {
       D.FillAngularPattern(32, 48, 0, 28, Ink, 1.0f, 1, 6, 0.5f, 1.0f, 0.15f, 0.0f);
       D.FillAngularPattern(88, 48, 14, 28, Accent, 1.0f, 17, 4, 1.2f, 1.0f, 0.2f, 0.3f);
     }},
    {"DrawLineAA fan, trims", [](TDIB& D) {
       for (int i = 0; i < 9; ++i) {
         // Nine angles from 0 to a right angle in steps of pi/16. The sine is subtracted because Y
         // grows downwards: the fan starts level at (108, 88) and ends upright at (8, 8).
         float A = float(i) * std::numbers::pi_v<float> / 16.0f;
         D.DrawLineAA(8, 88, 8 + 100 * std::cos(A), 88 - 80 * std::sin(A), 0.5f + i * 0.25f, Ink, 0, 1.0f);
       }
       // The u suffix matters: 255 << 24 does not fit a signed int.
       D.DrawLineAA(40, 20, 110, 40, 4, Warm, (255u << 8) | (255u << 24), 1.0f);
     }},
    {"pixel modes add, subtract, channel", [](TDIB& D) {
       // The mid-grey base leaves room both ways: 0x60 plus 0x40 is 0xA0 and 0x60 minus 0x40 is
       // 0x20, so neither the add nor the subtract disc runs into a limit.
       D.FillRectAlpha(TRect(8, 8, 112, 88), 0xFF606060, 256);
       D.SetPixelMode(pmAdd);
       D.FillDisc(30, 48, 0, 20, 0xFF404000, 1.0f);
       D.SetPixelMode(pmSubtract);
       D.FillDisc(60, 48, 0, 20, 0xFF004040, 1.0f);
       D.SetPixelMode(pmChannel);
       D.SetChannel(2);
       D.FillDisc(90, 48, 0, 20, 0xFFFF0000, 1.0f);
       // The pixel mode belongs to the shared sheet and outlasts this cell, so it must be put
       // back, or the checkers and drawings of the later cells would be made in channel mode.
       D.SetPixelMode(pmNormal);
     }},
    {"DrawAlphaTo at 256, 128 and -128", [](TDIB& D) {
       TDIB* S = AcquireScratchDIB(34, 34);
       // Sets every pixel to 0 first, so that the disc is the only content when the bitmap is
       // drawn to the cell.
       S->FillRectAlpha(TRect(0, 0, 34, 34), 0, 256);
       S->FillDisc(17, 17, 0, 16, 0xFFE07A30, 1.0f);
       // The copies start at X 4, 42 and 80; each is 34 wide, which leaves gaps of 4 pixels and
       // ends at 114, inside the clip.
       for (int i = 0; i < 3; ++i) S->DrawAlphaTo(&D, 4 + i * 38, 30, TRect(0, 0, 34, 34), i == 0 ? 256 : i == 1 ? 128 : -128);
       // Every acquired scratch bitmap has to be given back; S must not be used after this.
       ReleaseScratchDIB(S);
     }},
    {"ComposeTo over, in, out, atop, xor, plus", [](TDIB& D) {
       TDIB A(30, 30, 32, true), B(30, 30, 32, true), Out(30, 30, 32, true);
       A.FillDisc(12, 12, 0, 11, 0xFFE07A30, 1.0f);
       B.FillDisc(18, 18, 0, 11, 0xFF3FA0E0, 1.0f);
       // Op counts through the operators in the order of the cell's name, three to a row: 4 is xor
       // and lands at (44, 52). The discs are offset by 6 pixels both ways, so each result has an
       // overlap and two parts covered by one disc.
       for (int Op = 0; Op < 6; ++Op) {
         // Out is shared by the six passes and is cleared so that no operator starts from the
         // previous result.
         Out.FillRectAlpha(TRect(0, 0, 30, 30), 0, 256);
         A.ComposeTo(&B, 0, 0, &Out, 0, 0, TRect(0, 0, 30, 30), Op, 255, 255);
         Out.DrawAlphaTo(&D, 6 + (Op % 3) * 38, 8 + (Op / 3) * 44, TRect(0, 0, 30, 30), 256);
       }
     }},
    {"StretchTo nearest, super-sampling, Lanczos", [](TDIB& D) {
       TDIB Small(8, 8, 32, true);
       Small.FillRectAlpha(TRect(0, 0, 8, 8), 0xFF202020, 256);
       Small.FillDisc(3.5f, 3.5f, 0, 3.2f, 0xFFFFFFFF, 1.0f);
       // The scale factors have to agree with the rectangles: 8 pixels times 4 and, for Big below,
       // 64 times 0.5 both give the 32 pixels of the target.
       Small.StretchTo(&D, TRect(0, 0, 8, 8), TRect(4, 20, 36, 52), 4, 4, 0, 0, siNearest);
       TDIB Big(64, 64, 32, true);
       Big.FillDisc(32, 32, 20, 30, 0xFFFFFFFF, 1.0f);
       Big.StretchTo(&D, TRect(0, 0, 64, 64), TRect(44, 20, 76, 52), 0.5, 0.5, 0, 0, siSuper);
       Small.StretchTo(&D, TRect(0, 0, 8, 8), TRect(84, 20, 116, 52), 4, 4, 0, 0, siLanczos | siBorderRepeat);
     }},
    {"BoxBlur 7 x 7", [](TDIB& D) {
       D.FillRectAlpha(TRect(8, 8, 112, 88), 0xFF000000, 256);
       D.FillRectAlpha(TRect(30, 25, 90, 70), Ink, 256);
       // (3, 3) is the middle of the 7 x 7 box, so the blur spreads evenly. The light rectangle
       // stays at least 17 pixels inside the blurred area, and its soft edges never reach the
       // border.
       D.BoxBlur(TRect(8, 8, 112, 88), TSize{7, 7}, TPoint(3, 3));
     }},
    {"ScaleColours 0.5 and 1.5", [](TDIB& D) {
       D.FillGradient(TRect(8, 8, 112, 88), Accent, Warm, 256);
       // The two halves meet at X 60 and are scaled separately, so the darkened and brightened
       // parts of one gradient stand side by side.
       D.ScaleColours(TRect(8, 8, 60, 88), 0.5f);
       D.ScaleColours(TRect(60, 8, 112, 88), 1.5f);
     }},
    {"24-bit bitmap copied in", [](TDIB& D) {
       // A bitmap of another depth than the 32-bit sheet, so the copy has to convert. Its 104 x 80
       // pixels placed at (8, 8) end at (112, 88).
       TDIB T(104, 80, 24, true);
       T.FillGradient(TRect(0, 0, 104, 80), 0xFF203040, 0xFF90A0B0, 256);
       T.FillDisc(52, 40, 0, 30, Warm, 1.0f);
       T.DrawLineAA(0, 80, 104, 0, 2, Ink, 0, 1.0f);
       T.CopyTo(&D, 8, 8, TRect(0, 0, 104, 80));
     }},
};

// A repeated -o replaces the earlier name. A refers into the argument list, which does not change
// while it is read, so it stays valid when Value takes the next argument.
int Run(TCommandLine& Line) {
  std::string Out = "sheet.png";
  while (!Line.Done()) {
    const std::string& A = Line.Take();
    if (A == "-o") Out = Line.Value(A);
    else throw EUsageError("unexpected argument " + A);
  }
  // Rounds up to whole rows: the 23 cells give (23 + 5) / 6 = 4 rows, and so a sheet of 720 x 384
  // pixels.
  const int Count = int(std::size(Cells)), Rows = (Count + Columns - 1) / Columns;
  TDIB Sheet(Columns * CellW, Rows * CellH, 32, true);
  Sheet.FillRectAlpha(TRect(0, 0, Sheet.Width(), Sheet.Height()), 0xFF181C20, 256);
  for (int i = 0; i < Count; ++i) {
    const int X = (i % Columns) * CellW, Y = (i / Columns) * CellH;
    // A checker behind every cell shows what is translucent.
    Sheet.FillPattern(TRect(X + 1, Y + 1, X + CellW - 1, Y + CellH - 1), 0xFF262A30, 0xFF20242A, 256, 1);
    // The checker is placed in sheet coordinates and comes before the move; the clip is in cell
    // coordinates and comes after it. The clip keeps a cell out of its neighbours and leaves a
    // one-pixel border of background around each.
    Sheet.MoveOrigin(X, Y);
    Sheet.SetClipRect(TRect(1, 1, CellW - 1, CellH - 1));
    Cells[i].Draw(Sheet);
    // MoveOrigin is relative, so the negative step undoes the one above. Without it the offsets of
    // successive cells would add up, and without the clip reset the next checker would be cut to
    // this cell.
    Sheet.MoveOrigin(-X, -Y);
    Sheet.ResetClipRect();
    std::printf("%2d  row %d col %d  %s\n", i + 1, i / Columns + 1, i % Columns + 1, Cells[i].Name);
  }
  Sheet.SaveToFile(Out);
  std::printf("wrote %s (%d x %d)\n", Out.c_str(), Sheet.Width(), Sheet.Height());
  return 0;
}

}  // namespace

// extern gives the const object external linkage, which the table in Commands.cpp needs. The true
// at the end marks a command without a window.
extern const TCommand DrawTestCommand = {"draw-test", "draw every bitmap primitive into a PNG sheet", Usage, Run, true};
