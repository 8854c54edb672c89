/*
 * Checks text layout, measuring and drawing by two routes. Most tests acquire a font from the
 * registry and pass a request to its Text method, which either writes the measured size back into
 * the request or blends pixels into a canvas whose ink is then examined. The wrapping, ellipsis,
 * prefix and fill-width tests call LayoutText directly, because only its result shows which
 * characters were placed and on which baseline. Ink positions are compared with tolerances of a
 * pixel or more, while pure layout arithmetic must agree to 1e-9.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/fontcache/FontRegistry.h"
#include "platform/fontcache/TextLayout.h"
#include "tests/platform/fontcache/FontCacheTestKit.h"

namespace {

TCachedFont* Sans(float Height = 16) {
  TFontAcquireParams P = Params(Height);
  TCachedFont* F = AcquireCachedFont(OpenSansPath().c_str(), &P);
  EXPECT_NE(F, nullptr) << OpenSansPath();
  return F;
}

TCachedFont* Glyphs(float Height = 16) {
  TFontAcquireParams P = Params(Height, fcoGlyphFont);
  TCachedFont* F = AcquireCachedFont(GlyphFontPath().c_str(), &P);
  EXPECT_NE(F, nullptr) << GlyphFontPath();
  return F;
}

// Text in measure mode overwrites the request's rectangle, so the width is read back from the same
// object that was passed in. XSpacing has to be set before the call.
double MeasuredWidth(TCachedFont* F, const std::u16string& Text, double XSpacing = 0) {
  TTextRequest Q = MeasureRequest(Text, 0);
  Q.XSpacing = XSpacing;
  F->Text(&Q);
  return Q.Right - Q.Left;
}

// The characters the layout placed, for checking wrapping and ellipsis.
struct TPlaced {
  std::u32string Text;
  // One entry for each run of glyphs on the same baseline, so its size is the number of lines that
  // hold glyphs. A line without glyphs leaves no entry.
  std::vector<int32_t> Baselines;
  double Right = 0;
};

// Runs the layout alone, without drawing, so a canvas of one pixel is enough to build the request.
// The glyph cache is static: it is opened at the first call, at height 16, and shared by the later
// ones, so the box widths in the tests are chosen for that height.
TPlaced Layout(const std::u16string& Text, double BoxWidth, uint32_t Flags) {
  static TGlyphCache Cache(OpenFreeTypeSource(OpenSansPath(), Params(16)));
  TCanvas Canvas(1, 1);
  TTextRequest Q = DrawRequest(Canvas, Text, 0, 0, BoxWidth, 100, Flags);
  TTextLayout L = LayoutText(Cache, Q, false);
  TPlaced P;
  for (const TPlacedGlyph& G : L.Glyphs) {
    P.Text += G.Code;
    if (P.Baselines.empty() || P.Baselines.back() != G.Baseline) P.Baselines.push_back(G.Baseline);
  }
  P.Right = L.LineBox.Right;
  return P;
}

TEST(TextLayout, MeasuringGrowsWithTextAndSpacing) {
  TCachedFont* F = Sans();
  double One = MeasuredWidth(F, u"Trivane");
  EXPECT_GT(One, 30);
  EXPECT_LT(One, 80);
  EXPECT_GT(MeasuredWidth(F, u"Trivane Trivane"), 2 * One);
  // Spacing sits between characters: six gaps in seven letters.
  EXPECT_NEAR(MeasuredWidth(F, u"Trivane", 2) - One, 12, 1e-9);
  TTextRequest Q = MeasureRequest(u"Trivane", 0);
  F->Text(&Q);
  double Metrics[4];
  F->GetMetrics(Metrics);
  EXPECT_NEAR(Q.Bottom - Q.Top, Metrics[2], 1e-9);  // one line
  EXPECT_NEAR(Metrics[3] * 2.5, Metrics[2], 1e-9);
  EXPECT_GT(Metrics[0], Metrics[1]);
}

TEST(TextLayout, PairsAreKerned) {
  TCachedFont* F = Sans(32);
  // The kerned pair must be at least half a pixel narrower than its two letters measured apart.
  // The pair of H is the control: it has no kerning, so its width is exactly the sum.
  EXPECT_LT(MeasuredWidth(F, u"AV"), MeasuredWidth(F, u"A") + MeasuredWidth(F, u"V") - 0.5);
  EXPECT_NEAR(MeasuredWidth(F, u"HH"), 2 * MeasuredWidth(F, u"H"), 1e-9);
}

TEST(TextLayout, DrawingStaysInTheAreaAndHonoursAlignment) {
  TCachedFont* F = Sans();
  struct TCase {
    uint32_t Flags;
    const char* Where;
  } Cases[] = {{tfLeft | tfVCenter, "left"}, {tfRight | tfVCenter, "right"}, {tfCenter | tfVCenter, "centre"}};
  for (const TCase& C : Cases) {
    TCanvas Canvas(200, 40);
    TTextRequest Q = DrawRequest(Canvas, u"Hello", 20, 0, 180, 40, C.Flags);
    ASSERT_EQ(F->Text(&Q), 1);
    TCanvas::TInk I = Canvas.Ink();
    ASSERT_LT(I.Left, I.Right) << C.Where;
    // The box runs from 20 to 180, so its centre is at 100. The left case is the last branch and
    // needs no bit of its own to be recognised.
    if (C.Flags & tfRight) {
      EXPECT_NEAR(I.Right, 180, 3) << C.Where;
    } else if (C.Flags & tfCenter) {
      EXPECT_NEAR((I.Left + I.Right) / 2.0, 100, 2) << C.Where;
    } else {
      EXPECT_NEAR(I.Left, 20, 3) << C.Where;
    }
    // The tolerance is wider here because the ink of "Hello" has ascenders but no descenders, so
    // its middle is not the middle of the line.
    EXPECT_NEAR((I.Top + I.Bottom) / 2.0, 20, 4) << C.Where;
  }
}

TEST(TextLayout, VerticalCentringOnCapitalsAndOnTheGlyphBox) {
  TCachedFont* F = Sans(20);
  for (uint32_t Flags : {uint32_t(tfVCenterUpper), uint32_t(tfVCenterGlyph)}) {
    TCanvas Canvas(120, 60);
    TTextRequest Q = DrawRequest(Canvas, u"HEH", 0, 0, 120, 60, Flags | tfCenter);
    F->Text(&Q);
    TCanvas::TInk I = Canvas.Ink();
    // Capitals alone: their ink is the capital band, centred within a pixel.
    EXPECT_NEAR((I.Top + I.Bottom) / 2.0, 30, 1.0) << Flags;
  }
  // The same text and box with horizontal centring only: all the ink must end above row 30, the
  // middle of the 60-pixel box.
  TCanvas Top(120, 60);
  TTextRequest Q = DrawRequest(Top, u"HEH", 0, 0, 120, 60, tfCenter);
  F->Text(&Q);
  EXPECT_LT(Top.Ink().Bottom, 30);  // without centring the text hangs from the top
}

TEST(TextLayout, EllipsisKeepsTheRightPart) {
  struct TCase {
    std::u16string Text;
    uint32_t Flags;
    double Box;
    std::u32string Head, Tail;
  } Cases[] = {
      {u"Oscillator three", tfEndEllipsis, 60, U"Osc", U"\u2026"},
      {u"Oscillator three", tfStartEllipsis, 60, U"\u2026", U"three"},
      {u"Oscillator three", tfMidEllipsis, 60, U"Os", U"ee"},
      {u"/usr/share/fonts/Sine.ttf", tfPathEllipsis, 130, U"/usr", U"\u2026/Sine.ttf"},
  };
  // Head and tail are compared at the two ends of what was placed, and the ellipsis may stand
  // anywhere between or within them. For the path case the tail is the ellipsis and the whole file
  // name with its slash, so only folders may be shortened.
  for (const TCase& C : Cases) {
    const double Box = C.Box;
    TPlaced P = Layout(C.Text, Box, C.Flags | tfSingleLine);
    EXPECT_EQ(P.Text.substr(0, C.Head.size()), C.Head) << C.Flags;
    ASSERT_GE(P.Text.size(), C.Tail.size());
    EXPECT_EQ(P.Text.substr(P.Text.size() - C.Tail.size()), C.Tail) << C.Flags;
    EXPECT_NE(P.Text.find(U'\u2026'), std::u32string::npos) << C.Flags;
    // The ellipsis counts towards the width: the text must be shortened far enough to leave room
    // for it.
    EXPECT_LE(P.Right, Box + 1e-9) << C.Flags;
  }
  // A text that fits is left alone.
  EXPECT_EQ(Layout(u"Sine", 60, tfEndEllipsis).Text, U"Sine");
}

TEST(TextLayout, LinesWrapAndBreak) {
  TPlaced Wrapped = Layout(u"one two three", 40, tfWordWrap);
  EXPECT_EQ(Wrapped.Text, U"onetwothree");  // the breaking spaces go
  // No two of the words fit side by side in 40 pixels, so each gets its own line.
  EXPECT_EQ(Wrapped.Baselines.size(), 3u);
  EXPECT_LE(Wrapped.Right, 40);
  EXPECT_EQ(Layout(u"a\nb", 100, 0).Baselines.size(), 2u);
  TPlaced Single = Layout(u"a\nb", 100, tfSingleLine);
  EXPECT_EQ(Single.Baselines.size(), 1u);
  // A line break becomes one space on a single line. The pair \r\n is one break, so the next case
  // expects one space too, not two.
  EXPECT_EQ(Single.Text, U"a b");
  EXPECT_EQ(Layout(u"a\r\nb", 100, tfSingleLine).Text, U"a b");
  EXPECT_EQ(Layout(u"a\r\nb\rc", 100, 0).Baselines.size(), 3u);
  // Measuring lays the text out the same way: three lines high.
  TCachedFont* F = Sans();
  TTextRequest Q = MeasureRequest(u"one two three", tfWordWrap);
  // On the way in, Right is the limit for wrapping; on the way out it is the measured right edge,
  // which may be smaller.
  Q.Right = 40;
  F->Text(&Q);
  double Metrics[4];
  F->GetMetrics(Metrics);
  EXPECT_NEAR(Q.Bottom - Q.Top, 3 * Metrics[2], 1e-9);
  EXPECT_LE(Q.Right, 40);
  // A word wider than the box is broken between characters.
  TPlaced Long = Layout(u"Oscillator", 30, tfWordWrap);
  // The text must come back whole: breaking a word adds no hyphen and loses no character.
  EXPECT_GT(Long.Baselines.size(), 1u);
  EXPECT_EQ(Long.Text, U"Oscillator");
}

TEST(TextLayout, PrefixMarksTheAccelerator) {
  EXPECT_EQ(Layout(u"&Reset", 100, tfPrefix).Text, U"Reset");
  // A doubled & stands for one literal & and marks nothing. Without tfPrefix, as in the next case,
  // the sign is ordinary text.
  EXPECT_EQ(Layout(u"Save && load", 100, tfPrefix).Text, U"Save & load");
  EXPECT_EQ(Layout(u"&Reset", 100, 0).Text, U"&Reset");
  TCachedFont* F = Sans();
  TCanvas Plain(100, 30), Marked(100, 30);
  // Both canvases get the same five letters at the same place, so any difference in ink comes from
  // the mark. "Reset" has no descenders, which is why the underline must lower the bottom of the
  // ink.
  TTextRequest A = DrawRequest(Plain, u"Reset", 0, 0, 100, 30, 0);
  TTextRequest B = DrawRequest(Marked, u"&Reset", 0, 0, 100, 30, tfPrefix);
  F->Text(&A);
  F->Text(&B);
  EXPECT_GT(Marked.Sum(), Plain.Sum());  // the underline
  EXPECT_GT(Marked.Ink().Bottom, Plain.Ink().Bottom);
}

TEST(TextLayout, FillWidthSpreadsUpToTheLimit) {
  TPlaced Natural = Layout(u"AM OSC", 200, 0);
  TPlaced Filled = Layout(u"AM OSC", 200, tfFillWidth);
  // Six characters, the space included, have five gaps. The box of 200 leaves more room than 5 * 8
  // = 40 pixels, so the limit decides.
  EXPECT_NEAR(Filled.Right, Natural.Right + 5 * 8, 1e-9);  // five gaps of MaxXSpacing
  // With 10 pixels to spare each gap needs only 2, which is below the limit of 8, so the line ends
  // exactly at the edge of the box.
  EXPECT_NEAR(Layout(u"AM OSC", Natural.Right + 10, tfFillWidth).Right, Natural.Right + 10, 1e-9);
}

TEST(TextLayout, ClipAlphaAndOpacity) {
  TCachedFont* F = Sans(24);
  TCanvas Clipped(100, 40);
  // The text is wider than the 30 pixels between 10 and 40, so the clip has something to cut off.
  TTextRequest Q = DrawRequest(Clipped, u"Wide text here", 10, 0, 40, 40, tfClip | tfVCenter);
  F->Text(&Q);
  TCanvas::TInk I = Clipped.Ink();
  EXPECT_GE(I.Left, 10);
  EXPECT_LE(I.Right, 40);

  TCanvas None(100, 40);
  TTextRequest Z = DrawRequest(None, u"Text", 0, 0, 100, 40, 0);
  Z.Alpha = 0;
  F->Text(&Z);
  EXPECT_EQ(None.Sum(), 0);

  TCanvas Normal(100, 40), Strong(100, 40);
  TTextRequest N = DrawRequest(Normal, u"Text", 0, 0, 100, 40, 0);
  TTextRequest S = DrawRequest(Strong, u"Text", 0, 0, 100, 40, 0);
  // Values above 255 are accepted and strengthen the text. 272 is 256 and a sixteenth, so the gain
  // must stay below a tenth.
  S.Alpha = 272;
  F->Text(&N);
  F->Text(&S);
  EXPECT_GT(Strong.Sum(), Normal.Sum());
  EXPECT_LT(Strong.Sum(), Normal.Sum() * 1.1);
}

TEST(TextLayout, UnusableBoxesAreRefused) {
  TCachedFont* F = Sans();
  TCanvas C(40, 20);
  // 1e12 is finite but far beyond the range of a 32-bit pixel coordinate. Each value is tried as a
  // box edge and as spacing; Text must return 0 and leave the canvas untouched.
  for (double Bad : {std::nan(""), double(INFINITY), 1e12}) {
    TTextRequest Q = DrawRequest(C, u"Text", 0, 0, Bad, 20, 0);
    EXPECT_EQ(F->Text(&Q), 0) << Bad;
    TTextRequest S = DrawRequest(C, u"Text", 0, 0, 40, 20, 0);
    S.XSpacing = Bad;
    EXPECT_EQ(F->Text(&S), 0) << Bad;
  }
  EXPECT_EQ(C.Sum(), 0);
  TTextRequest Q = DrawRequest(C, u"Text", 0, 0, 40, 20, 0);
  Q.Text = nullptr;
  EXPECT_EQ(F->Text(&Q), 0);
}

TEST(TextLayout, ColourAndAlphaBlendEveryByte) {
  TCachedFont* F = Sans(40);
  TCanvas C(60, 60);
  TTextRequest Q = DrawRequest(C, u"I", 0, 0, 60, 60, tfCenter | tfVCenter);
  Q.Color = 0xFF2040C0;
  Q.Alpha = 128;
  F->Text(&Q);
  // The stem of the "I" is fully covered: half way from 0 to the colour.
  TCanvas::TInk I = C.Ink();
  uint32_t Mid = C.At((I.Left + I.Right) / 2, (I.Top + I.Bottom) / 2);
  // Alpha 128 acts as one half: 0x20, 0x40 and 0xC0 become 0x10, 0x20 and 0x60. Half of 0xFF is
  // 127.5, which comes out as 0x7F.
  EXPECT_EQ(Mid, 0x7F102060u);
}

TEST(TextLayout, RepeatedTextIsALookUp) {
  TCachedFont* F = Sans(13);
  TCanvas C(200, 30);
  TTextRequest Q = DrawRequest(C, u"Cache me 10", 0, 0, 200, 30, 0);
  // The first call may have to render glyphs, so the counters are read only after it. They are
  // totals that other tests also raise, so the differences are compared and not the values.
  F->Text(&Q);
  TFontCacheStats Before;
  GetCachedFontStats(&Before);
  F->Text(&Q);
  TFontCacheStats After;
  GetCachedFontStats(&After);
  EXPECT_EQ(After.Misses, Before.Misses);
  EXPECT_GT(After.Hits, Before.Hits);
}

TEST(TextLayout, SameParametersShareOneFontObject) {
  TFontAcquireParams P = Params(17), Q = Params(18);
  TCachedFont* A = AcquireCachedFont(OpenSansPath().c_str(), &P);
  TCachedFont* B = AcquireCachedFont(OpenSansPath().c_str(), &P);
  TCachedFont* C = AcquireCachedFont(OpenSansPath().c_str(), &Q);
  // Equal pointers show that the path and parameters together pick the object; a height of 18
  // instead of 17 is enough to get another one.
  EXPECT_EQ(A, B);
  EXPECT_NE(A, C);
  // A missing .qvfont file has no substitute, so the result is null, unlike the missing text face
  // below.
  EXPECT_EQ(AcquireCachedFont("/nonexistent/folder/nothing.qvfont", &P), nullptr);
  // A face the machine lacks gives way to an installed one.
  EXPECT_NE(AcquireCachedFont("/nonexistent/folder/segoeui.ttf", &P), nullptr);
}

TEST(TextLayout, ParametersChangeTheGlyphs) {
  // Draws with a changed set of parameters and returns the ink width with the total alpha. The
  // width shows horizontal scaling, the alpha total shows stroke thickness.
  auto InkWidth = [](TFontAcquireParams P, const char16_t* Text) {
    TCachedFont* F = AcquireCachedFont(OpenSansPath().c_str(), &P);
    TCanvas C(300, 60);
    TTextRequest Q = DrawRequest(C, Text, 0, 0, 300, 60, tfVCenter);
    F->Text(&Q);
    return std::pair(C.Ink().Right - C.Ink().Left, C.Sum());
  };
  TFontAcquireParams Base = Params(20), Wide = Base, Bold = Base, Thin = Base;
  Wide.Aspect = 1.5;
  Bold.Weight = 1;
  Thin.Weight = -0.5;
  auto [BaseW, BaseInk] = InkWidth(Base, u"llll");
  // An aspect of 1.5 widens advances and stems alike. The threshold of 1.3 leaves room for edges
  // that fall on whole pixels.
  EXPECT_GT(InkWidth(Wide, u"llll").first, BaseW * 1.3);
  EXPECT_GT(InkWidth(Bold, u"llll").second, BaseInk * 1.2);
  EXPECT_LT(InkWidth(Thin, u"llll").second, BaseInk * 0.9);
}

TEST(TextLayout, FiltersAndSharpness) {
  // Draws white text over opaque grey and returns the canvas. On a transparent background a dark
  // shadow could not be told from light text by its alpha.
  auto Draw = [](TFontAcquireParams P) {
    TCachedFont* F = AcquireCachedFont(OpenSansPath().c_str(), &P);
    TCanvas C(80, 40);
    for (uint32_t& Px : C.Pixels) Px = 0xFF808080;  // grey, so a shadow shows as darker
    TTextRequest Q = DrawRequest(C, u"Hi", 10, 0, 80, 40, tfVCenter);
    F->Text(&Q);
    return C;
  };
  auto Changed = [](const TCanvas& C) {
    // The box starts inside out, so the first changed pixel sets all four edges. If nothing
    // changed, the width is -1 - 80 = -81, which fails a comparison with the plain width.
    TCanvas::TInk I{C.Width, C.Height, -1, -1};
    int Dark = 0;
    long long Light = 0;
    for (int Y = 0; Y < C.Height; ++Y)
      for (int X = 0; X < C.Width; ++X) {
        uint32_t P = C.At(X, Y);
        if (P == 0xFF808080) continue;
        I = {std::min(I.Left, X), std::min(I.Top, Y), std::max(I.Right, X + 1), std::max(I.Bottom, Y + 1)};
        Dark += (P & 0xFF) < 0x80;
        // The subtraction is unsigned and would wrap to a huge number for a darker pixel, so those
        // add 0.
        Light += (P & 0xFF) > 0x80 ? (P & 0xFF) - 0x80 : 0;
      }
    return std::tuple(I.Right - I.Left, Dark, Light);
  };
  TFontAcquireParams Base = Params(20);
  auto [PlainW, PlainDark, PlainLight] = Changed(Draw(Base));
  EXPECT_EQ(PlainDark, 0);  // white text on grey only lightens
  for (int16_t Filter : {5, 8, 9}) {  // blur, glow, outer glow
    TFontAcquireParams P = Base;
    P.Filter = Filter;
    // These filters spread ink beyond the outline, so the changed area must be wider than that of
    // the plain text.
    EXPECT_GT(std::get<0>(Changed(Draw(P))), PlainW) << Filter;
  }
  for (int16_t Filter : {6, 7}) {  // light and strong shadow
    TFontAcquireParams P = Base;
    P.Filter = Filter;
    // Plain text darkens no pixel at all, as checked above, so dark pixels can come only from the
    // shadow.
    EXPECT_GT(std::get<1>(Changed(Draw(P))), 10) << Filter;
  }
  TFontAcquireParams Sharp = Base;
  Sharp.Sharpness = 2;
  EXPECT_GT(std::get<2>(Changed(Draw(Sharp))), PlainLight);
  for (int16_t Hinting : {0, 2, 3, 4}) {
    TFontAcquireParams P = Base;
    P.Hinting = Hinting;
    // Hinting may move the outer edges, but by no more than two pixels in total.
    EXPECT_NEAR(std::get<0>(Changed(Draw(P))), PlainW, 2) << Hinting;
  }
}

TEST(TextLayout, EveryIconOfTheGlyphFontIsInked) {
  TCachedFont* F = Glyphs(16);
  const char16_t* Codes[] = {u"\uF063", u"\uF064", u"\uF065", u"\uF410", u"\uF0D0", u"\uF0C2", u"\uF44B",
                             u"\uF014", u"\uF092", u"\uF09F", u"\uF0A0", u"a", u"b", u"c", u"d",
                             u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"};
  for (const char16_t* Code : Codes) {
    TCanvas C(40, 40);
    TTextRequest Q = DrawRequest(C, Code, 0, 0, 40, 40, tfCenter | tfVCenter | tfSingleLine);
    F->Text(&Q);
    TCanvas::TInk I = C.Ink();
    // At least as much ink as eight fully opaque pixels, so a stray speck does not pass for an
    // icon.
    EXPECT_GT(C.Sum(), 255 * 8) << int(Code[0]);
    // Icons sit in the middle of their cell.
    EXPECT_NEAR((I.Left + I.Right) / 2.0, 20, 2.5) << int(Code[0]);
    EXPECT_NEAR((I.Top + I.Bottom) / 2.0, 20, 3.5) << int(Code[0]);
  }
  TCanvas Missing(40, 40);
  // The font has no glyph for this code: nothing is drawn, not even a placeholder box.
  TTextRequest Q = DrawRequest(Missing, u"\uF000", 0, 0, 40, 40, 0);
  F->Text(&Q);
  EXPECT_EQ(Missing.Sum(), 0);
}

TEST(TextLayout, MeasuringInkBoxOfAGlyph) {
  TCachedFont* F = Glyphs(32);
  TTextRequest Q = MeasureRequest(u"l", 0);
  // Replaces the flags that MeasureRequest set. The 2 in the field at tfMeasureShift asks for the
  // box of the ink instead of the usual text box.
  Q.Flags = (2u << tfMeasureShift) | tfMeasured;
  F->Text(&Q);
  // The radio dot is 280 units wide: about 9 pixels at 32 pixels to the em.
  EXPECT_NEAR(Q.Right - Q.Left, 9, 1.5);
  EXPECT_NEAR(Q.Bottom - Q.Top, 9, 1.5);
}

}  // namespace
