/*
 * Checks what parameter writes, switches and host messages do to the synth's oscillators. A value
 * goes in through ProcessParam, whose flags decide whether it is stored, loaded, rescaled or shown
 * as a hint; wave, level, gains and pitch are derived from it and read back. The test host records
 * the messages, hints and notices it receives, and the tests compare those records. The fixture
 * builds a new plug-in and host for each test, so no setting carries over from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "tests/synth/PlugFixture.h"

namespace {

using ParamTest = PlugFixture;

TEST_F(ParamTest, ConstructionStartsWithEveryParameterAtZero) {
  EXPECT_EQ(Host.MessageNumbers(), (std::vector<int32_t>{13, 46, 71, 29, 23}));
  EXPECT_EQ(Host.Messages.back().Value, 0x5D4E51);
  EXPECT_EQ(Plug->Info, &TrivanePlugInfo());
  for (int32_t I = 0; I < ParamCount; ++I) EXPECT_EQ(Plug->ParamValue(I), 0) << I;
  // With both mix levels at 0, oscillator 1 has the whole output and the other two are silent.
  EXPECT_EQ(Level(0), 1.0f);
  EXPECT_EQ(Level(1), 0.0f);
  EXPECT_EQ(Level(2), 0.0f);
  for (int32_t Osc = 0; Osc < 3; ++Osc) {
    EXPECT_EQ(Wave(Osc), Table(0));
    EXPECT_EQ(Plug->Osc(Osc).Smooth.load(), 0);
  }
  EXPECT_EQ(Plug->AMOsc(), -1);
  EXPECT_FALSE(Plug->Stereo());
  EXPECT_FALSE(Plug->HighQuality());
  EXPECT_TRUE(Host.Hints.empty());
}

// Stored is put in place first, then Value is passed with Flags. Result is what that call returns
// and StoredAfter what the parameter holds afterwards; the two differ when nothing is stored.
struct TFlagCase {
  int32_t Index, Stored, Value, Flags;
  int32_t Result, StoredAfter;
  const char* Hint;  // null: no hint
};

TEST_F(ParamTest, FlagsAndSteps) {
  // On the host's scale 65536 spans the control's range: for 0..128, 32768 x 128 / 65536 = 64, and
  // for a pan of -64..64 the same input lands on 0. The product is rounded and must not be formed
  // in 32 bits: 0x7fffffff gives 4194304. Percentages drop the fraction, so 99 of 128 reads 77%.
  const TFlagCase Cases[] = {
      {6, 0, 32768, 0x21, 64, 64, nullptr},         // host scale into 0..128
      {6, 0, 65536, 0x21, 128, 128, nullptr},
      {0, 5, 0, 0x21, -64, -64, nullptr},           // 0 is the control's minimum
      {0, 5, 32768, 0x21, 0, 0, nullptr},
      {3, 0, 32768, 0x25, 0, 0, "+0 cent"},
      {6, 10, 99, 0x04, 99, 10, "77%"},             // a hint of the given value, nothing stored
      {6, 40, 5, 0x02, 40, 40, nullptr},            // load the stored value
      {6, 40, 5, 0x06, 40, 40, "31%"},
      {6, 40, 5, 0x03, 5, 5, nullptr},              // store wins over load
      {6, 0, 0x7fffffff, 0x20, 4194304, 0, nullptr},  // no overflow on the host's scale
      {20, 0, 16, 0x05, 16, 16, "25%"},
      {7, 0, -32, 0x05, -32, -32, "50% left"},
      {9, 0, 12, 0x05, 12, 12, "+12 semitones"},
      {10, 0, -5, 0x05, -5, -5, "-5 cents"},
      {11, 0, 64, 0x05, 64, 64, "100%"},
      {12, 0, 1, 0x05, 1, 1, "+1 cent"},
      {8, 0, 3, 0x05, 3, 3, nullptr},               // shapes have no text
  };
  for (const TFlagCase& C : Cases) {
    Plug->ProcessParam(C.Index, C.Stored, ppStore);
    // The host keeps hints across cases, so they are emptied here for the count of exactly one
    // below to hold.
    Host.Hints.clear();
    EXPECT_EQ(Plug->ProcessParam(C.Index, C.Value, C.Flags), C.Result) << C.Index << " " << C.Flags;
    EXPECT_EQ(Plug->ParamValue(C.Index), C.StoredAfter) << C.Index << " " << C.Flags;
    if (C.Hint) {
      ASSERT_EQ(Host.Hints.size(), 1u) << C.Index;
      EXPECT_EQ(Host.Hints[0].Text, C.Hint);
      // The tag is the one the fixture passed to the plug-in's constructor.
      EXPECT_EQ(Host.Hints[0].Tag, 11);
    } else {
      EXPECT_TRUE(Host.Hints.empty()) << C.Index;
    }
  }
}

TEST_F(ParamTest, TheHostIsNotToldOfItsOwnChangesOrOfTheSwitches) {
  // 0x37 combines store, load, hint and host scale, so a notice from any of these paths would show
  // up.
  for (int32_t I = 0; I < ParamCount; ++I) Plug->ProcessParam(I, 3, 0x37);
  Plug->SetInvert(1, true);
  Plug->SetAMOn(true);
  EXPECT_TRUE(Host.ParamNotices.empty());
}

TEST_F(ParamTest, IndicesOutsideTheTableAreIgnored) {
  // The valid indices are 0..20, so 21 and -1 are the nearest misses on each side. The value comes
  // back unchanged even with flags of -1, where every bit is set.
  for (int32_t Index : {21, 22, 1000, INT32_MAX, -1, -21, INT32_MIN})
    for (int32_t Flags : {0x01, 0x3F, -1})
      EXPECT_EQ(Plug->ProcessParam(Index, 77, Flags), 77) << Index;
  for (int32_t I = 0; I < ParamCount; ++I) EXPECT_EQ(Plug->ParamValue(I), 0);
  EXPECT_TRUE(Host.Hints.empty());
}

TEST_F(ParamTest, HintOnlyAppliesShapeOffsetDetuneAndRandomness) {
  Plug->ProcessParam(1, 2, ppHint);
  Plug->ProcessParam(4, 3, ppHint);
  Plug->ProcessParam(5, -7, ppHint);
  Plug->ProcessParam(20, 1, ppHint);
  EXPECT_EQ(Wave(0), Table(2));
  // One step of phase offset is 33554431, nearly 1/128 of the 32-bit cycle.
  EXPECT_EQ(Plug->Osc(0).PhaseOffset.load(), 3 * 33554431);
  EXPECT_EQ(Plug->Osc(0).Detune.load(), -7);
  // Randomness runs from 0 to 64 and 64 stands for 1 << 24, so a value of 1 gives 16777216 / 64 =
  // 262144.
  EXPECT_EQ(Plug->PhaseRand(), 262144);
  for (int32_t I : {1, 4, 5, 20}) EXPECT_EQ(Plug->ParamValue(I), 0);
  // Mix and pitch work from the stored values, so a hint alone changes neither.
  Plug->ProcessParam(6, 128, ppHint);
  Plug->ProcessParam(2, 12, ppHint);
  EXPECT_EQ(Level(1), 0.0f);
  EXPECT_EQ(Plug->Osc(0).Cents.load(), 0);
}

TEST_F(ParamTest, ShapesPickTables) {
  for (int32_t Shape = 0; Shape < 6; ++Shape) {
    Plug->ProcessParam(8, Shape, ppStore);
    EXPECT_EQ(Wave(1), Table(Shape));
    // Noise and the plain shape 0 are left out of smoothing, so Smooth is set for shapes 1 to 4
    // here.
    EXPECT_EQ(Plug->Osc(1).IsNoise.load(), Shape == 5);
    EXPECT_EQ(Plug->Osc(1).Smooth.load(), Shape != 0 && Shape != 5);
  }
  Plug->ProcessParam(8, 6, ppStore);
  EXPECT_EQ(Wave(1), Table(3));  // no channel sample yet
  // Shapes out of 0..6 are clamped into it.
  Plug->ProcessParam(8, 99, ppStore);
  EXPECT_EQ(Wave(1), Table(3));
  Plug->ProcessParam(8, INT32_MIN, ppStore);
  EXPECT_EQ(Wave(1), Table(0));
}

TEST_F(ParamTest, ChannelSampleMessage) {
  const std::vector<float> Sample(ZerfaWaveTableLength, 0.25f);
  Plug->ProcessParam(15, 6, ppStore);
  EXPECT_EQ(Plug->Dispatch(10, 0, reinterpret_cast<intptr_t>(Sample.data())), 0);
  // The oscillator reads the host's memory directly, so the sample has to stay alive until another
  // message replaces or removes it.
  EXPECT_EQ(Wave(2), Sample.data());
  EXPECT_EQ(Plug->Osc(2).Smooth.load(), 1);
  EXPECT_EQ(Wave(0), Table(0));
  // A null pointer takes the sample away. Shape 6 is still selected, and the oscillator must leave
  // the old pointer at once, without waiting for a parameter write.
  EXPECT_EQ(Plug->Dispatch(10, 0, 0), 0);
  EXPECT_EQ(Wave(2), Table(3));
}

// Mix2 and Mix3 are in 128ths. Levels holds the signed level expected for each oscillator.
struct TLevelCase {
  int32_t Mix2, Mix3;
  bool AM;
  bool Invert[3];
  float Levels[3];
};

TEST_F(ParamTest, LevelsWithAndWithoutAMAndInvert) {
  // Without AM, oscillator 3 takes its share from the other two: 64 and 64 give 0.5 x 0.5 = 0.25
  // for oscillators 1 and 2 and 0.5 for oscillator 3. With AM it modulates instead of mixing, so
  // the first two keep 0.5 each. Invert only changes the sign.
  const TLevelCase Cases[] = {
      {0, 0, false, {}, {1, 0, 0}},
      {64, 64, false, {}, {0.25f, 0.25f, 0.5f}},
      {32, 0, false, {}, {0.75f, 0.25f, 0}},
      {64, 128, false, {}, {0, 0, 1}},
      {64, 128, true, {}, {0.5f, 0.5f, 1}},
      {0, 32, true, {}, {1, 0, 0.25f}},
      {64, 64, false, {false, true, false}, {0.25f, -0.25f, 0.5f}},
      {64, 64, true, {true, true, true}, {-0.5f, -0.5f, -0.5f}},
  };
  for (const TLevelCase& C : Cases) {
    for (int32_t Osc = 0; Osc < 3; ++Osc) Plug->SetInvert(Osc, C.Invert[Osc]);
    Plug->SetAMOn(C.AM);
    Plug->ProcessParam(6, C.Mix2, ppStore);
    Plug->ProcessParam(13, C.Mix3, ppStore);
    // AMOsc is the zero-based index of the modulating oscillator, or -1 when there is none.
    EXPECT_EQ(Plug->AMOsc(), C.AM ? 2 : -1);
    for (int32_t Osc = 0; Osc < 3; ++Osc) {
      EXPECT_EQ(Level(Osc), C.Levels[Osc]) << C.Mix2 << " " << C.Mix3 << " osc " << Osc;
      // Centred, the test host's law gives the level on both sides.
      EXPECT_EQ(Plug->Osc(Osc).LeftGain.load(), C.Levels[Osc]);
      EXPECT_EQ(Plug->Osc(Osc).RightGain.load(), C.Levels[Osc]);
    }
  }
}

TEST_F(ParamTest, PanAndPitch) {
  // -32 of 64 is a pan of -0.5, which leaves the left side at full gain and halves the right.
  Plug->ProcessParam(0, -32, ppStore);
  EXPECT_EQ(Plug->Osc(0).LeftGain.load(), 1.0f);
  EXPECT_EQ(Plug->Osc(0).RightGain.load(), 0.5f);
  // Pans beyond the range reach the host's law limited to -1..+1.
  Plug->ProcessParam(0, 1000, ppStore);
  EXPECT_EQ(Plug->Osc(0).LeftGain.load(), 0.0f);
  EXPECT_EQ(Plug->Osc(0).RightGain.load(), 1.0f);
  Plug->ProcessParam(9, 12, ppStore);
  Plug->ProcessParam(10, -5, ppStore);
  // Coarse pitch counts semitones and fine pitch cents: 12 x 100 - 5 = 1195.
  EXPECT_EQ(Plug->Osc(1).Cents.load(), 1195);
  Plug->ProcessParam(9, INT32_MAX, ppStore);
  // The sum is limited to the int32_t range instead of wrapping round to a negative pitch.
  EXPECT_EQ(Plug->Osc(1).Cents.load(), INT32_MAX);
}

TEST_F(ParamTest, OutOfRangeValuesStaySafe) {
  Plug->ProcessParam(20, 1000, ppStore);
  // Randomness is clamped at both ends, here to the value for 64 and below to 0.
  EXPECT_EQ(Plug->PhaseRand(), 1 << 24);
  Plug->ProcessParam(20, INT32_MIN, ppStore);
  EXPECT_EQ(Plug->PhaseRand(), 0);
  Plug->ProcessParam(4, INT32_MAX, ppStore);
  // The phase offset is not clamped. It wraps modulo 2^32 as phases do, so the expected product is
  // formed in 64 bits and then cut down.
  EXPECT_EQ(uint32_t(Plug->Osc(0).PhaseOffset.load()), uint32_t(int64_t(INT32_MAX) * 33554431));
  Plug->ProcessParam(6, INT32_MIN, ppStore | ppHint);
  // The hint shows the raw value too: -2147483648 / 128 x 100 = -1677721600.
  EXPECT_EQ(Host.LastHint(), "-1677721600%");
}

struct TStereoCase {
  int32_t Index, Value;
  bool Stereo;
};

TEST_F(ParamTest, StereoFollowsEverySettingThatSplitsTheChannels) {
  // Pan, phase offset, detune, phase randomness and the noise shape make the two channels differ.
  // Other shapes, mix levels and pitch act on both alike and leave the voice mono.
  const TStereoCase Cases[] = {
      {7, 1, true}, {4, -1, true}, {19, 2, true}, {20, 1, true}, {15, 5, true},
      {15, 4, false}, {6, 128, false}, {2, 24, false}, {13, 64, false}};
  for (const TStereoCase& C : Cases) {
    Plug->ProcessParam(C.Index, C.Value, ppStore);
    EXPECT_EQ(Plug->Stereo(), C.Stereo) << C.Index;
    // Back to 0, so that the next case is judged on its own setting alone.
    Plug->ProcessParam(C.Index, 0, ppStore);
    EXPECT_FALSE(Plug->Stereo()) << C.Index;
  }
}

TEST_F(ParamTest, Names) {
  const char* Names[ParamCount] = {
      "^b^aOsc 1 panning", "^b^aOsc 1 shape", "^b^aOsc 1 coarse pitch", "^b^aOsc 1 fine pitch",
      "^b^aOsc 1 stereo phase offset", "^b^aOsc 1 stereo detune", "^b^aOsc 2 mix level",
      "^b^aOsc 2 panning", "^b^aOsc 2 shape", "^b^aOsc 2 coarse pitch", "^b^aOsc 2 fine pitch",
      "^b^aOsc 2 stereo phase offset", "^b^aOsc 2 stereo detune", "^b^aOsc 3 mix level",
      "^b^aOsc 3 panning", "^b^aOsc 3 shape", "^b^aOsc 3 coarse pitch", "^b^aOsc 3 fine pitch",
      "^b^aOsc 3 stereo phase offset", "^b^aOsc 3 stereo detune", "^b^aStereo phase randomness"};
  char Name[64];
  size_t Longest = 0;
  for (int32_t I = 0; I < ParamCount; ++I) {
    Plug->GetName(0, I, 0, Name);
    EXPECT_STREQ(Name, Names[I]);
    Longest = std::max(Longest, std::strlen(Name));
  }
  // The longest name needs 30 bytes with its terminator; a longer one would need more room from
  // the caller.
  EXPECT_EQ(Longest, 29u);
  struct TCase { int32_t Section, Index; const char* Text; };
  // In sections 4 and 5 index 0 is the cutoff and the other indices tried, even -9, give the
  // resonance. An unknown section or parameter leaves the caller's buffer as it was, which the
  // preset "keep" makes visible.
  const TCase Cases[] = {{4, 0, "Note cutoff frequency"}, {4, 1, "Note resonance"}, {4, -9, "Note resonance"},
                         {5, 0, "Note filter cutoff frequency"}, {5, 7, "Note filter resonance (Q)"},
                         {1, 0, "keep"}, {0, 21, "keep"}, {0, -1, "keep"}, {-3, 0, "keep"}};
  for (const TCase& C : Cases) {
    std::strcpy(Name, "keep");
    Plug->GetName(C.Section, C.Index, 0, Name);
    EXPECT_STREQ(Name, C.Text);
  }
  Plug->GetName(0, 0, 0, nullptr);
}

TEST_F(ParamTest, Messages) {
  // Message 1 sets the quality: 1 turns high quality off, 2 and 3 turn it on.
  EXPECT_EQ(Plug->Dispatch(1, 0, 2), 0);
  EXPECT_TRUE(Plug->HighQuality());
  Plug->Dispatch(1, 0, 1);
  EXPECT_FALSE(Plug->HighQuality());
  Plug->Dispatch(1, 0, 3);
  EXPECT_TRUE(Plug->HighQuality());
  EXPECT_EQ(Plug->Dispatch(4, 0, 48000), 0);
  EXPECT_EQ(Plug->Renderer().SampleRate(), 48000);
  // The speed factor is inversely proportional to the sample rate, worked out in double and then
  // narrowed to float.
  EXPECT_EQ(Plug->SpeedFactor(), float(2247346493527.166 / 48000));
  // A rate of 0 or less cannot be rendered at and leaves the last one in place.
  Plug->Dispatch(4, 0, 0);
  Plug->Dispatch(4, 0, -44100);
  EXPECT_EQ(Plug->Renderer().SampleRate(), 48000);
  EXPECT_EQ(Plug->SpeedFactor(), float(2247346493527.166 / 48000));
  EXPECT_EQ(Plug->Dispatch(7, 0, 0), 2);
  EXPECT_EQ(Plug->Dispatch(33, 0, 0), 0x2C281F);
  EXPECT_EQ(Plug->Dispatch(33, 1, 0), 0);
  // Ids without an answer of their own return 0.
  for (int32_t Id : {0, 23, 35, 99, -1}) EXPECT_EQ(Plug->Dispatch(Id, 0, 0), 0) << Id;
}

}  // namespace
