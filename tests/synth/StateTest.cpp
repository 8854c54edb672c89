/*
 * Saves the plug-in's state to a memory stream and loads streams of each known layout. The current
 * layout is a version word, 21 parameter words and four switch bytes: invert for the three
 * oscillators, then AM. Older layouts have fewer parameters, no switches or no version word at
 * all. Before each layout case Prime sets known values, so a field that the stream did not supply
 * can be told from one that was loaded.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "tests/synth/PlugFixture.h"
#include "tests/synth/StreamBuilder.h"

namespace {

using StateTest = PlugFixture;

// Gives N consecutive values from Start, so a word read into the wrong parameter is noticed.
std::vector<int32_t> Counting(int32_t N, int32_t Start) {
  std::vector<int32_t> Words(N);
  std::iota(Words.begin(), Words.end(), Start);
  return Words;
}

// Parameters 100, 101, ... and switches inverted 1 and AM on, before each load.
void Prime(TTestPlug* Plug) {
  // These values differ from those in the streams, so a parameter left alone is recognisable.
  for (int32_t I = 0; I < ParamCount; ++I) Plug->ProcessParam(I, 100 + I, ppStore);
  Plug->SetInvert(0, true);
  Plug->SetInvert(1, false);
  Plug->SetInvert(2, false);
  Plug->SetAMOn(true);
}

TEST_F(StateTest, WritesVersion12InOneWrite) {
  // The values run from -20 to 40, so negative words are covered too.
  for (int32_t I = 0; I < ParamCount; ++I) Plug->ProcessParam(I, I * 3 - 20, ppStore);
  Plug->SetInvert(1, true);
  Plug->SetAMOn(true);
  TTestStream Stream;
  Plug->SaveRestoreState(&Stream, true);
  std::vector<int32_t> Words;
  for (int32_t I = 0; I < ParamCount; ++I) Words.push_back(I * 3 - 20);
  EXPECT_EQ(Stream.Bytes, StateStream(12, Words, {0, 1, 0, 1}));
  EXPECT_EQ(Stream.WriteCalls, 1);

  // A second plug-in starts from its own defaults, so what it shows after the load came from the
  // stream.
  auto* Copy = new TTestPlug(12, &Host);
  Stream.Position = 0;
  Copy->SaveRestoreState(&Stream, false);
  for (int32_t I = 0; I < ParamCount; ++I) EXPECT_EQ(Copy->ParamValue(I), Plug->ParamValue(I)) << I;
  for (int32_t Osc = 0; Osc < 3; ++Osc) EXPECT_EQ(Copy->Invert(Osc), Plug->Invert(Osc));
  EXPECT_EQ(Copy->AMOn(), 1);
  EXPECT_EQ(Copy->AMOsc(), 2);
  Copy->DestroyInstance();
}

struct TStateCase {
  const char* Name;
  std::vector<uint8_t> Bytes;
  std::vector<int32_t> Params;  // all 21 after the load
  // Any value other than 0 means on; the test reduces it to 0 or 1 before comparing.
  uint8_t Switches[4];
};

std::vector<int32_t> Primed() { return Counting(21, 100); }

std::vector<int32_t> With(std::vector<int32_t> Params, std::initializer_list<std::pair<int, int32_t>> Changes) {
  for (auto [I, V] : Changes) Params[I] = V;
  return Params;
}

std::vector<TStateCase> StateCases() {
  // The unversioned layout is eleven parameter words, the first of which stands where later
  // layouts have the version.
  const std::vector<int32_t> Old = Counting(11, 1);  // shape 1 .. mix/shape/coarse/fine of osc 3
  std::vector<int32_t> OldParams(21, 0);
  // Position in the old stream to parameter index: the fourth word, 4, ends up in parameter 6.
  // Parameters without a place in the old layout become 0.
  const int Map[11] = {1, 2, 3, 6, 8, 9, 10, 13, 15, 16, 17};
  for (int I = 0; I < 11; ++I) OldParams[Map[I]] = Old[I];
  std::vector<int32_t> Negative = OldParams;
  Negative[1] = -7;
  // StateStream writes the first word separately, so only the other ten are passed as words.
  const std::vector<int32_t> Tail(Old.begin() + 1, Old.end());
  // A versioned stream that ends early keeps the old values for what is missing: switch bytes 0, 1
  // over a primed 1, 0, 0, 1 give 0, 1, 0, 1. An unversioned one sets missing parameters to 0 and
  // leaves the switches alone. In the oversized case the 22nd word, 21, is read as the switch
  // bytes 21, 0, 0, 0.
  return {
      {"version 12", StateStream(12, Counting(21, 0), {0, 1, 1, 0}), Counting(21, 0), {0, 1, 1, 0}},
      {"version above 12", StateStream(400, Counting(21, 5), {1, 0, 0, 1}), Counting(21, 5), {1, 0, 0, 1}},
      {"version 11", StateStream(11, Counting(20, 0), {0, 0, 1, 1}), With(Counting(21, 0), {{20, 0}}), {0, 0, 1, 1}},
      {"version 10", StateStream(10, Counting(20, 0), {1, 1, 1, 1}), With(Counting(21, 0), {{20, 0}}), {0, 0, 0, 0}},
      {"unversioned", StateStream(1, Tail, {}), OldParams, {1, 0, 0, 1}},
      {"unversioned, negative first word", StateStream(-7, Tail, {}), Negative, {1, 0, 0, 1}},
      {"truncated version 12", StateStream(12, Counting(5, 0), {}),
       With(Primed(), {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), {1, 0, 0, 1}},
      {"truncated inside a word", StateStream(12, {}, {0x2A, 0, 0}), With(Primed(), {{0, 0x2A}}), {1, 0, 0, 1}},
      {"truncated switches", StateStream(12, Counting(21, 0), {0, 1}), Counting(21, 0), {0, 1, 0, 1}},
      {"truncated unversioned", StateStream(2, {3}, {}), With(std::vector<int32_t>(21, 0), {{1, 2}, {2, 3}}),
       {1, 0, 0, 1}},
      {"empty", {}, std::vector<int32_t>(21, 0), {1, 0, 0, 1}},
      {"oversized", StateStream(12, Counting(40, 0), {}), Counting(21, 0), {21, 0, 0, 0}},
      {"switch bytes other than 0 and 1", StateStream(12, Counting(21, 0), {7, 0, 255, 2}), Counting(21, 0),
       {1, 0, 1, 1}},
  };
}

TEST_F(StateTest, ReadsEveryLayout) {
  for (const TStateCase& C : StateCases()) {
    // Primed again for each case, since the previous load changed the same plug-in.
    Prime(Plug);
    TTestStream Stream(C.Bytes);
    Plug->SaveRestoreState(&Stream, false);
    for (int32_t I = 0; I < ParamCount; ++I) EXPECT_EQ(Plug->ParamValue(I), C.Params[I]) << C.Name << ", " << I;
    uint8_t Expected[4];
    for (int I = 0; I < 4; ++I) Expected[I] = C.Switches[I] != 0;
    for (int32_t Osc = 0; Osc < 3; ++Osc) EXPECT_EQ(Plug->Invert(Osc), Expected[Osc]) << C.Name << ", " << Osc;
    EXPECT_EQ(Plug->AMOn(), Expected[3]) << C.Name;
    EXPECT_EQ(Plug->AMOsc(), Expected[3] ? 2 : -1) << C.Name;
  }
}

TEST_F(StateTest, GarbageLoadsWithoutHarm) {
  uint32_t S = 12345;
  for (int Round = 0; Round < 50; ++Round) {
    // The lengths run from 0 to 147 bytes, on both sides of a full state.
    std::vector<uint8_t> Bytes(Round * 3);
    for (uint8_t& B : Bytes) B = uint8_t((S = S * 1103515245u + 12345u) >> 24);
    TTestStream Stream(Bytes);
    Plug->SaveRestoreState(&Stream, false);
    // A load reads at most 4 + 21 x 4 + 4 = 92 bytes, whatever follows in the stream.
    EXPECT_LE(Stream.Position, 92u);
    EXPECT_LE(Plug->AMOn(), 1);
    // Every derived setting stays usable: the wave is one of the tables.
    for (int32_t Osc = 0; Osc < 3; ++Osc) {
      bool Known = false;
      for (int32_t K = 0; K < 6; ++K) Known = Known || Wave(Osc) == Table(K);
      EXPECT_TRUE(Known);
    }
  }
}

TEST_F(StateTest, LoadRederivesTheOscillators) {
  std::vector<int32_t> Params(21, 0);
  Params[13] = 128;  // oscillator 3 alone
  Params[15] = 2;
  Params[16] = -12;
  TTestStream Stream(StateStream(12, Params, {0, 0, 1, 0}));
  Plug->SaveRestoreState(&Stream, false);
  // Mix 128 gives oscillator 3 the full level, and its invert switch makes that -1. Both must take
  // effect through the load alone, with no parameter write after it.
  EXPECT_EQ(Level(2), -1.0f);
  EXPECT_EQ(Level(0), 0.0f);
  EXPECT_EQ(Wave(2), Table(2));
  EXPECT_EQ(Plug->Osc(2).Cents.load(), -1200);
}

TEST_F(StateTest, NullStreamIsIgnored) {
  Plug->ProcessParam(3, 9, ppStore);
  Plug->SaveRestoreState(nullptr, false);
  Plug->SaveRestoreState(nullptr, true);
  EXPECT_EQ(Plug->ParamValue(3), 9);
}

}  // namespace
