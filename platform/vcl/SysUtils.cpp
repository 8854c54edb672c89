/*
 * Formats, compares and trims strings, and reads the accelerator marks of captions. Strings are
 * handled byte by byte, except that GetHotkey decodes the marked character through NextUtf8.
 * AppendUtf8 and NextUtf8 are the two directions of the UTF-8 conversion. The functions keep no
 * state of their own, though the case conversions follow the current C locale.
 */
#include "platform/vcl/SysUtils.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

String Format(const char* Fmt, ...) {
  va_list Args;
  va_start(Args, Fmt);
  va_list Copy;
  va_copy(Copy, Args);
  // The first pass only measures, and it uses up the argument list it is given, hence the copy. N
  // leaves out the terminator: "%d" with 42 gives 2. A negative N means a format error and ends in
  // an empty string.
  int N = std::vsnprintf(nullptr, 0, Fmt, Copy);
  va_end(Copy);
  String S(size_t(N > 0 ? N : 0), '\0');
  if (N > 0) std::vsnprintf(S.data(), size_t(N) + 1, Fmt, Args);
  va_end(Args);
  return S;
}

String IntToStr(int64_t Value) { return std::to_string(Value); }

String UpperCase(const String& S) {
  String R = S;
  // The cast matters: toupper is undefined for negative values, which bytes from 0x80 up would be
  // where char is signed.
  for (char& C : R) C = char(std::toupper(static_cast<unsigned char>(C)));
  return R;
}

String LowerCase(const String& S) {
  String R = S;
  for (char& C : R) C = char(std::tolower(static_cast<unsigned char>(C)));
  return R;
}

bool SameText(const String& A, const String& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) return false;
  return true;
}

String Trim(const String& S) {
  // Control characters count as blanks too. In a string of blanks B runs up to E, and the result
  // is empty.
  size_t B = 0, E = S.size();
  while (B < E && static_cast<unsigned char>(S[B]) <= ' ') ++B;
  while (E > B && static_cast<unsigned char>(S[E - 1]) <= ' ') --E;
  return S.substr(B, E - B);
}

String StripHotkey(const String& S) {
  String R;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&') {
      // Takes both marks at once: "A && &B" becomes "A & B". A single mark at the very end is
      // dropped.
      if (I + 1 < S.size() && S[I + 1] == '&') R += '&', ++I;
      continue;
    }
    R += S[I];
  }
  return R;
}

char32_t GetHotkey(const String& S) {
  for (size_t I = 0; I + 1 < S.size(); ++I) {
    if (S[I] != '&') continue;
    // A doubled mark is literal text, so both are skipped: "A&&B&C" gives 'c'.
    if (S[I + 1] == '&') { ++I; continue; }
    size_t J = I + 1;
    char32_t C = NextUtf8(S, J);
    return C < 128 ? char32_t(std::tolower(int(C))) : C;
  }
  return 0;
}

// Example: U+00E9 takes the two-byte branch and becomes 0xC3 0xA9.
void AppendUtf8(String& S, char32_t C) {
  if (C < 0x80) {
    S += char(C);
  } else if (C < 0x800) {
    S += char(0xC0 | (C >> 6));
    S += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    S += char(0xE0 | (C >> 12));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  } else {
    S += char(0xF0 | (C >> 18));
    S += char(0x80 | ((C >> 12) & 0x3F));
    S += char(0x80 | ((C >> 6) & 0x3F));
    S += char(0x80 | (C & 0x3F));
  }
}

char32_t NextUtf8(const String& S, size_t& I) {
  auto Byte = [&](size_t K) { return static_cast<unsigned char>(S[K]); };
  unsigned char B0 = Byte(I);
  int Extra = B0 >= 0xF0 ? 3 : B0 >= 0xE0 ? 2 : B0 >= 0xC0 ? 1 : 0;
  // A lone continuation byte or a sequence cut off by the end of the string is returned as one
  // byte.
  if (Extra == 0 || I + size_t(Extra) >= S.size()) { ++I; return B0; }
  // Keeps the payload bits of the lead byte: 0xC3 & 0x1F is 3, and with 0xA9 the result is (3 <<
  // 6) | 0x29 = 0xE9.
  char32_t C = B0 & (0x3F >> Extra);
  for (int K = 1; K <= Extra; ++K) {
    unsigned char B = Byte(I + size_t(K));
    if ((B & 0xC0) != 0x80) { ++I; return B0; }
    C = (C << 6) | (B & 0x3F);
  }
  I += size_t(Extra) + 1;
  return C;
}
