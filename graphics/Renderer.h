// The vector renderer as the bitmap code sees it: an object whose table of virtual
// operations sits at fixed slot indices, shared by the graphics layer (the caller) and the
// signal-processing library (the implementation). Slots the system never calls are kept as
// "Reserved<n>" so that every listed operation stays at its index; they do nothing.
//
// Colours are 0xAARRGGBB words, coordinates doubles in the bitmap's pixel space after the
// renderer's transform, angles radians. Every operation runs on the user-interface thread.

#pragma once

#include <cstdint>

// Compositing operators of SetBlendMode (the numbering the callers use).
enum TRendererBlendMode : int32_t {
  rbmClear = 0, rbmSrc = 1, rbmDst = 2, rbmSrcOver = 3, rbmDstOver = 4, rbmSrcIn = 5,
  rbmDstIn = 6, rbmSrcOut = 7, rbmDstOut = 8, rbmSrcAtop = 9, rbmDstAtop = 10, rbmXor = 11,
  rbmPlus = 12, rbmMinus = 13, rbmMultiply = 14, rbmScreen = 15, rbmOverlay = 16,
  rbmDarken = 17, rbmLighten = 18, rbmColorDodge = 19, rbmColorBurn = 20, rbmHardLight = 21,
  rbmSoftLight = 22, rbmDifference = 23, rbmExclusion = 24, rbmContrast = 25, rbmInvert = 26,
  rbmInvertRGB = 27, rbmAlpha = 28  // rbmAlpha: plain alpha blending, the normal state
};

// Modes of DrawPath.
enum TRendererDrawMode : int32_t {
  rdmFill = 0,           // fill with the fill colour
  rdmStroke = 1,         // stroke with the line colour or line gradient
  rdmFillStroke = 2,     // both
  rdmFillLineColor = 3,  // fill with the line colour, no stroke
  rdmGradient = 5        // fill with the gradient set up last, then stroke as set
};

// Kinds of GradientTable: which paint the new table feeds. A line gradient strokes every
// following path until SetLineColor or NoLine; other kinds count as fill gradients.
enum TRendererGradientKind : int32_t { rgkFill = 0, rgkLine = 1 };

// Flag of LinearGradient / RadialGradient / RadialGradientFocus: bit 0 = the geometry is in
// user space (moved by the current transform); clear = absolute pixels.
constexpr int32_t rgfTransformed = 1;

// One entry of the 256-entry gradient table: channel value x 128 (255 -> 32640).
struct TGradientEntry {
  int16_t B, G, R, A;
};
static_assert(sizeof(TGradientEntry) == 8);

constexpr int GradientTableSize = 256;

class TRenderer {
public:
  virtual void Release() = 0;                                                       // 0
  // Pixels: 32-bit BGRA, rows Stride bytes apart, pixel (0, 0) at Pixels.
  virtual void Attach(void* Pixels, int32_t Width, int32_t Height, int32_t Stride) = 0;  // 1
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  virtual void Reserved4() {}
  virtual void Reserved5() {}
  virtual void Reserved6() {}
  virtual void Reserved7() {}
  virtual void Reserved8() {}
  virtual void Reserved9() {}
  virtual void Reserved10() {}
  virtual void Reserved11() {}
  virtual void Reserved12() {}
  virtual void Reserved13() {}
  virtual void Reserved14() {}
  virtual void SetBlendMode(int32_t Operator) = 0;                                  // 15
  virtual void Reserved16() {}
  virtual void Reserved17() {}
  virtual void Reserved18() {}
  virtual void Reserved19() {}
  virtual void Reserved20() {}
  virtual void Reserved21() {}
  virtual void Reserved22() {}
  virtual void Reserved23() {}
  virtual void Reserved24() {}
  virtual void Reserved25() {}
  virtual void SetFillColor(uint32_t Color) = 0;                                    // 26
  virtual void Reserved27() {}
  virtual void NoFill() = 0;                                                        // 28
  virtual void SetLineColor(uint32_t Color) = 0;                                    // 29
  virtual void Reserved30() {}
  virtual void NoLine() = 0;                                                        // 31
  virtual void Reserved32() {}
  virtual void Reserved33() {}
  virtual void Reserved34() {}
  virtual void Reserved35() {}
  virtual void Reserved36() {}
  virtual void Reserved37() {}
  virtual void Reserved38() {}
  virtual void Reserved39() {}
  virtual void Reserved40() {}
  virtual void Reserved41() {}
  virtual void SetLineWidth(double Width) = 0;                                      // 42
  virtual void Reserved43() {}
  // Cap: 0 butt, 1 round, 2 square.
  virtual void SetLineCap(int32_t Style) = 0;                                       // 44
  virtual void Reserved45() {}
  // Join: 0 miter, 1 round, 2 bevel.
  virtual void SetLineJoin(int32_t Style) = 0;                                      // 46
  virtual void Reserved47() {}
  virtual void Reserved48() {}
  virtual void Reserved49() {}
  virtual void Reserved50() {}
  virtual void Reserved51() {}
  virtual void ResetTransform() = 0;                                                // 52
  virtual void Reserved53() {}
  virtual void Reserved54() {}
  // Transform calls append: the new step applies after those already set.
  virtual void Rotate(double Angle) = 0;                                            // 55
  virtual void Scale(double SX, double SY) = 0;                                     // 56
  virtual void Reserved57() {}
  virtual void Translate(double DX, double DY) = 0;                                 // 58
  virtual void Reserved59() {}
  virtual void Reserved60() {}
  // Shapes draw at once with the current fill and line (Line and Arc are only stroked);
  // the current path is left alone.
  virtual void Line(double X1, double Y1, double X2, double Y2) = 0;                // 61
  virtual void Reserved62() {}
  virtual void Rectangle(double X1, double Y1, double X2, double Y2) = 0;           // 63
  virtual void RoundedRect(double X1, double Y1, double X2, double Y2, double Radius) = 0;  // 64
  virtual void Reserved65() {}
  virtual void Reserved66() {}
  virtual void Ellipse(double CX, double CY, double RX, double RY) = 0;             // 67
  // Stroked elliptic arc through the points (CX + RX cos a, CY + RY sin a), a from Start to
  // Start + Sweep: positive sweeps turn clockwise on screen (y grows downwards).
  virtual void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) = 0;  // 68
  virtual void Reserved69() {}
  virtual void Reserved70() {}
  virtual void Reserved71() {}
  virtual void Reserved72() {}
  virtual void Reserved73() {}
  virtual void Reserved74() {}
  virtual void Reserved75() {}
  virtual void Reserved76() {}
  virtual void Reserved77() {}
  virtual void Reserved78() {}
  virtual void Reserved79() {}
  virtual void Reserved80() {}
  virtual void Reserved81() {}
  virtual void ResetPath() = 0;                                                     // 82
  virtual void MoveTo(double X, double Y) = 0;                                      // 83
  virtual void Reserved84() {}
  virtual void LineTo(double X, double Y) = 0;                                      // 85
  virtual void Reserved86() {}
  virtual void HorLineTo(double X) = 0;                                             // 87
  virtual void Reserved88() {}
  virtual void VerLineTo(double Y) = 0;                                             // 89
  virtual void Reserved90() {}
  // SVG arc convention; flags are non-zero for set.
  virtual void ArcTo(double RX, double RY, double Rotation, int32_t LargeArc, int32_t Sweep,
                     double X, double Y) = 0;                                       // 91
  virtual void Reserved92() {}
  virtual void QuadricCurveTo(double CX, double CY, double X, double Y) = 0;        // 93
  virtual void Reserved94() {}
  virtual void Reserved95() {}
  virtual void Reserved96() {}
  virtual void CubicCurveTo(double X1, double Y1, double X2, double Y2, double X, double Y) = 0;  // 97
  virtual void Reserved98() {}
  virtual void Reserved99() {}
  virtual void Reserved100() {}
  // Direction 1 and 0 wind opposite ways, so one inside the other cuts a hole.
  virtual void AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) = 0;  // 101
  virtual void ClosePolygon() = 0;                                                  // 102
  virtual void DrawPath(int32_t Mode) = 0;                                          // 103
  virtual void Reserved104() {}
  virtual void Reserved105() {}
  virtual void Reserved106() {}
  virtual void Reserved107() {}
  virtual void Reserved108() {}
  virtual void Reserved109() {}
  virtual void Reserved110() {}
  virtual void Reserved111() {}
  virtual void Reserved112() {}
  virtual void Reserved113() {}
  virtual void Reserved114() {}
  virtual void Reserved115() {}
  virtual void Reserved116() {}
  virtual void Reserved117() {}
  virtual void Reserved118() {}
  virtual void Reserved119() {}
  // Starts a gradient of the given kind (TRendererGradientKind); the two parameters are
  // reserved (pass 0). Returns its 256-entry table for the caller to fill.
  virtual TGradientEntry* GradientTable(int32_t Kind, int32_t Param1, int32_t Param2) = 0;  // 120
  // Geometry of the gradient started last: entry 0 at (X1, Y1), 255 at (X2, Y2).
  virtual void LinearGradient(double X1, double Y1, double X2, double Y2, int32_t Flag) = 0;  // 121
  virtual void RadialGradient(double CX, double CY, double Radius, int32_t Flag) = 0;  // 122
  // Radial gradient whose entry 0 sits at the focus (FX, FY) inside the circle.
  virtual void RadialGradientFocus(double CX, double CY, double Radius, double FX, double FY,
                                   int32_t Flag) = 0;                                 // 123
  // Absolute pixels, half-open: nothing is drawn outside.
  virtual void SetClipBox(double X1, double Y1, double X2, double Y2) = 0;          // 124
  virtual void Reserved125() {}
  // Non-zero when (X, Y) (user space) lies inside the current path; Flags reserved (0).
  virtual int32_t HitTest(double X, double Y, int32_t Flags) = 0;                   // 126
  // Multiplies the precision with which curves, arcs and ellipses are cut into segments
  // (1 suits pixel coordinates); non-positive values are ignored.
  virtual void SetResolutionScale(double Scale) = 0;                                // 127
  virtual void Reserved128() {}
  // For the next stroke only: a one-sided band of width |Width| along the path (outside
  // for positive, inside for negative) instead of a centred stroke; a Limit >= 0 narrows
  // the band to at most Limit pixels, a negative Limit leaves it whole.
  virtual void SetOutlineStroke(double Width, double Limit) = 0;                     // 129

protected:
  ~TRenderer() = default;  // destroyed only through Release
};

// The library's factory ("AggCreateInstance"): Owner is the TDIB that will own the
// renderer, opaque to the library.
using TRendererFactory = TRenderer* (*)(void* Owner);

constexpr const char* RendererFactoryName = "AggCreateInstance";
