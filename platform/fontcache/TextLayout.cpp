/*
 * Turns a text request into placed glyphs in fixed steps: decode, split and wrap into lines,
 * shorten lines that are too wide, find the first baseline, then place line by line. The order
 * matters, since vertical centring needs the final line count and the glyphs that remain after
 * shortening. Measuring and placing follow the same rules for advance, kerning and spacing. The
 * layout points at images owned by the cache, so it must not outlive it.
 */
#include "platform/fontcache/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

struct TChar {
  char32_t Code;
  bool Underline;
};
using TLine = std::vector<TChar>;

constexpr char32_t Ellipsis = 0x2026;

// UTF-16 to code points; "&" handling when Prefix is set.
TLine Decode(const char16_t* Text, bool Prefix) {
  TLine Out;
  Out.reserve(32);
  bool Mark = false;
  for (const char16_t* P = Text; P && *P; ++P) {
    char32_t C = *P;
    if (C >= 0xD800 && C < 0xDC00 && P[1] >= 0xDC00 && P[1] < 0xE000) {
      // D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
      // partner is kept as it is.
      C = 0x10000 + ((C - 0xD800) << 10) + (P[1] - 0xDC00);
      ++P;
    }
    // "&F" gives an underlined F and "&&" one plain ampersand. A single "&" at the end of the text
    // disappears.
    if (Prefix && C == '&' && !Mark) {
      Mark = true;
      continue;
    }
    Out.push_back({C, Mark && C != '&'});
    Mark = false;
  }
  return Out;
}

class TLayouter {
public:
  TLayouter(TGlyphCache& Cache, const TTextRequest& R, bool Snap)
      : FCache(Cache), FReq(R), FSnap(Snap), FFlags(R.Flags) {}

  TTextLayout Run() {
    std::vector<TLine> Lines = SplitLines(Decode(FReq.Text, FFlags & tfPrefix));
    double BoxW = FReq.Right - FReq.Left;
    for (TLine& L : Lines) FitLine(L, BoxW);
    const TFaceMetrics& M = FCache.Metrics();
    double LineH = M.LineHeight * FReq.YSpacing;
    // Spare line height is split evenly above and below: ascent 12, descent 4 and line height 20
    // put the baseline 14 below the line's top.
    double BaseOff = M.Ascent + (LineH - M.Ascent - M.Descent) / 2;
    // Glyphs sit on whole-pixel baselines; the line box keeps the exact position.
    double Exact = FirstBaseline(Lines, LineH, BaseOff), FirstBase = std::nearbyint(Exact);
    TTextLayout Out;
    // Left and Right start the wrong way round so that the first placed line sets both.
    Out.LineBox = {1e300, Exact - BaseOff, -1e300, Exact - BaseOff + LineH * double(Lines.size())};
    size_t Count = 0;
    for (const TLine& L : Lines) Count += L.size();
    Out.Glyphs.reserve(Count);
    for (size_t I = 0; I < Lines.size(); ++I) Place(Lines[I], FirstBase + LineH * double(I), Out);
    return Out;
  }

private:
  double Advance(char32_t C) { return FCache.Get(C, 0).Advance; }

  // Spacing goes only between characters: three advances of 10 with spacing 1 and no kerning
  // measure 32.
  double Width(const TLine& L, double Spacing) {
    double W = 0;
    for (size_t I = 0; I < L.size(); ++I) {
      W += Advance(L[I].Code);
      if (I + 1 < L.size()) W += FCache.Kerning(L[I].Code, L[I + 1].Code);
    }
    return L.empty() ? 0 : W + Spacing * double(L.size() - 1);
  }

  static bool IsBreak(char32_t C) { return C == '\n' || C == '\r'; }

  // Line feeds (LF, CR or CR LF) start new lines, or become spaces on a single line.
  std::vector<TLine> SplitLines(TLine Text) {
    std::vector<TLine> Lines;
    bool Breaks = std::any_of(Text.begin(), Text.end(), [](const TChar& C) { return IsBreak(C.Code); });
    if (!Breaks) {
      Lines.push_back(std::move(Text));
    } else if (FFlags & tfSingleLine) {
      TLine One;
      One.reserve(Text.size());
      for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I].Code == '\r' && I + 1 < Text.size() && Text[I + 1].Code == '\n') continue;
        One.push_back(IsBreak(Text[I].Code) ? TChar{U' ', false} : Text[I]);
      }
      Lines.push_back(std::move(One));
    } else {
      Lines.emplace_back();
      for (size_t I = 0; I < Text.size(); ++I) {
        char32_t C = Text[I].Code;
        // Dropping the CR of a CR LF pair leaves one break, not two. Two real breaks in a row give
        // an empty line, which still takes up height.
        if (C == '\r' && I + 1 < Text.size() && Text[I + 1].Code == '\n') continue;
        if (IsBreak(C)) Lines.emplace_back();
        else Lines.back().push_back(Text[I]);
      }
    }
    // Wrapping comes after the hard breaks, so each source line is wrapped on its own.
    if (!(FFlags & tfWordWrap)) return Lines;
    std::vector<TLine> Wrapped;
    for (TLine& L : Lines) Wrap(L, Wrapped);
    return Wrapped;
  }

  // Greedy breaking at spaces; a word wider than the box is broken between characters.
  void Wrap(const TLine& L, std::vector<TLine>& Out) {
    double BoxW = FReq.Right - FReq.Left;
    TLine Cur;
    size_t I = 0;
    while (I < L.size()) {
      size_t J = I;
      while (J < L.size() && L[J].Code != ' ') ++J;
      TLine Word(L.begin() + ptrdiff_t(I), L.begin() + ptrdiff_t(J));
      TLine Try = Cur;
      // The space taken out between words is put back only behind existing content, so spaces at
      // the start of a line are dropped.
      if (!Try.empty()) Try.push_back({U' ', false});
      Try.insert(Try.end(), Word.begin(), Word.end());
      // An empty line accepts even a word that is too wide; the loop below breaks it up.
      if (Width(Try, FReq.XSpacing) <= BoxW || Cur.empty()) {
        Cur = std::move(Try);
      } else {
        Out.push_back(std::move(Cur));
        Cur = std::move(Word);
      }
      // With a box of 25 and five characters of 10 each, this emits two lines of two and leaves
      // one character in Cur, so later words can still join it.
      while (Cur.size() > 1 && Width(Cur, FReq.XSpacing) > BoxW) {
        TLine Head;
        while (Head.size() + 1 < Cur.size()) {
          Head.push_back(Cur[Head.size()]);
          if (Width(Head, FReq.XSpacing) > BoxW) { Head.pop_back(); break; }
        }
        // Taking at least one character lets the loop end even if a single glyph is wider than the
        // box.
        if (Head.empty()) Head.push_back(Cur[0]);
        Out.push_back(Head);
        Cur.erase(Cur.begin(), Cur.begin() + ptrdiff_t(Head.size()));
      }
      I = J < L.size() ? J + 1 : J;
    }
    // Pushed even when empty, so an empty source line survives wrapping.
    Out.push_back(std::move(Cur));
  }

  TLine EllipsisMark() {
    if (FCache.Get(Ellipsis, 0).Present) return {{Ellipsis, false}};
    return {{U'.', false}, {U'.', false}, {U'.', false}};
  }

  // Shortens a too wide line as the ellipsis flags say, keeping [0, A) + mark + [B, n).
  void FitLine(TLine& L, double BoxW) {
    uint32_t Mode = FFlags & (tfEndEllipsis | tfPathEllipsis | tfMidEllipsis | tfStartEllipsis);
    if (!Mode || Width(L, FReq.XSpacing) <= BoxW) return;
    // Both at the end means that the tail is cut. The path mode starts at the last separator and
    // eats the folder part first: C:\docs\a.txt may become C:\do…\a.txt. Without a separator it
    // cuts the tail too.
    size_t A = L.size(), B = L.size();
    if (Mode & tfStartEllipsis) A = 0, B = 0;
    size_t Sep = L.size();
    if (Mode & tfPathEllipsis)
      for (size_t I = L.size(); I-- > 0;)
        if (L[I].Code == '/' || L[I].Code == '\\') { Sep = I; break; }
    if ((Mode & tfPathEllipsis) && Sep < L.size()) A = B = Sep;
    if ((Mode & tfMidEllipsis) && !(Mode & (tfEndEllipsis | tfPathEllipsis))) A = B = L.size() / 2;
    TLine Mark = EllipsisMark();
    auto Build = [&] {
      TLine Out(L.begin(), L.begin() + ptrdiff_t(A));
      Out.insert(Out.end(), Mark.begin(), Mark.end());
      Out.insert(Out.end(), L.begin() + ptrdiff_t(B), L.end());
      return Out;
    };
    bool Mid = (Mode & tfMidEllipsis) && !(Mode & (tfEndEllipsis | tfPathEllipsis));
    bool Start = (Mode & tfStartEllipsis) && !(Mode & (tfEndEllipsis | tfPathEllipsis | tfMidEllipsis));
    TLine Out = Build();
    // One character goes per round, and the width is measured anew because kerning beside the mark
    // changes. In the middle mode the sides take turns until one runs out. The mark itself stays,
    // even if it alone is too wide.
    for (bool Left = true; Width(Out, FReq.XSpacing) > BoxW && (A > 0 || B < L.size()); Left = !Left) {
      if (Start) ++B;
      else if (Mid && (Left ? A == 0 : B < L.size())) ++B;
      else if (A > 0) --A;
      else ++B;  // a path whose folder part is gone loses the start of its name
      Out = Build();
    }
    L = std::move(Out);
  }

  // Ink extent of the lines relative to the first baseline, for centring on the glyph box.
  void InkRows(const std::vector<TLine>& Lines, double LineH, double& Top, double& Bottom) {
    // Without any ink Top stays above Bottom, which tells FirstBaseline to fall back to another
    // mode.
    Top = 1e300;
    Bottom = -1e300;
    for (size_t I = 0; I < Lines.size(); ++I)
      for (const TChar& C : Lines[I]) {
        const TGlyphImage& G = FCache.Get(C.Code, 0);
        if (G.Height == 0) continue;
        Top = std::min(Top, LineH * double(I) + G.Top);
        Bottom = std::max(Bottom, LineH * double(I) + G.Top + G.Height);
      }
  }

  double FirstBaseline(const std::vector<TLine>& Lines, double LineH, double BaseOff) {
    double T = FReq.Top, B = FReq.Bottom, N = double(Lines.size());
    const TFaceMetrics& M = FCache.Metrics();
    if (FFlags & tfVCenterUpper) {
      // Centres the band from the top of the first line's capitals to the last baseline. One line
      // with capitals of 10 in a box from 0 to 30 gets its baseline at 20.
      double Band = M.CapHeight + (N - 1) * LineH;
      return (T + B - Band) / 2 + M.CapHeight;
    }
    if (FFlags & tfVCenterGlyph) {
      double InkTop, InkBottom;
      InkRows(Lines, LineH, InkTop, InkBottom);
      // Ink from -12 to 4 around the baseline in a box from 0 to 40 gives 20 + 4 = 24, so the ink
      // covers 12 to 28.
      if (InkTop < InkBottom) return (T + B) / 2 - (InkTop + InkBottom) / 2;
    }
    if (FFlags & tfVCenter) return (T + B - N * LineH) / 2 + BaseOff;
    return T + BaseOff;
  }

  void Place(const TLine& L, double Baseline, TTextLayout& Out) {
    double Spacing = FReq.XSpacing;
    double W = Width(L, Spacing), BoxW = FReq.Right - FReq.Left;
    if ((FFlags & tfFillWidth) && L.size() > 1 && W < BoxW) {
      // Four characters 70 wide in a box of 100 would each need 10 more between them. If
      // MaxXSpacing allows only 4 over a spacing of 0, the line ends up 82 wide.
      double Extra = std::min((BoxW - W) / double(L.size() - 1), std::max(0.0, FReq.MaxXSpacing - Spacing));
      Spacing += Extra;
      W += Extra * double(L.size() - 1);
    }
    double X = FReq.Left;
    if (FFlags & tfCenter) X = (FReq.Left + FReq.Right - W) / 2;
    else if (FFlags & tfRight) X = FReq.Right - W;
    // A right-aligned line that is too wide starts at the left edge and overruns on the right
    // instead.
    if ((FFlags & tfKeepInside) && !(FFlags & tfCenter)) X = std::max(X, FReq.Left);
    Out.LineBox.Left = std::min(Out.LineBox.Left, X);
    Out.LineBox.Right = std::max(Out.LineBox.Right, X + W);
    double UnderlineH = std::max(1.0, std::nearbyint(FCache.Metrics().LineHeight / 18));
    for (size_t I = 0; I < L.size(); ++I) {
      const TChar& C = L[I];
      // The pen is split into a whole column and quarters: 10.6 gives column 10 and Sub 2. Using
      // floor keeps Sub within 0 to 3 left of zero too, where -0.3 gives column -1 and Sub 3.
      double Q = std::nearbyint(X * 4);
      if (FSnap) Q = std::nearbyint(X) * 4;
      int32_t Pen = int32_t(std::floor(Q / 4));
      int Sub = int(Q - double(Pen) * 4);
      const TGlyphImage& G = FCache.Get(C.Code, Sub);
      Out.Glyphs.push_back({C.Code, &G, Pen, int32_t(Baseline)});
      if (C.Underline)
        Out.Underlines.push_back({double(Pen), Baseline + 1, std::ceil(X + G.Advance), Baseline + 1 + UnderlineH});
      // X itself is not rounded, so rounding errors do not add up along the line.
      X += G.Advance + Spacing;
      if (I + 1 < L.size()) X += FCache.Kerning(C.Code, L[I + 1].Code);
    }
  }

  TGlyphCache& FCache;
  const TTextRequest& FReq;
  bool FSnap;
  uint32_t FFlags;
};

}  // namespace

TTextLayout LayoutText(TGlyphCache& Cache, const TTextRequest& Request, bool SnapPen) {
  TTextLayout L = TLayouter(Cache, Request, SnapPen).Run();
  if (L.LineBox.Left > L.LineBox.Right) L.LineBox.Left = L.LineBox.Right = Request.Left;
  return L;
}

TBox InkBoxOf(const TTextLayout& L) {
  TBox B{1e300, 1e300, -1e300, -1e300};
  for (const TPlacedGlyph& P : L.Glyphs) {
    // A space has no ink, and counting it would stretch the box to its pen position.
    if (P.Image->Width == 0 || P.Image->Height == 0) continue;
    B.Left = std::min(B.Left, double(P.X + P.Image->Left));
    B.Top = std::min(B.Top, double(P.Baseline + P.Image->Top));
    B.Right = std::max(B.Right, double(P.X + P.Image->Left + P.Image->Width));
    B.Bottom = std::max(B.Bottom, double(P.Baseline + P.Image->Top + P.Image->Height));
  }
  if (B.Left > B.Right) return {};
  return B;
}
