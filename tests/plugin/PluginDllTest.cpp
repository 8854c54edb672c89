// Loads the built plugin library and drives it as a foreign host would: only through the
// table positions and byte offsets of the contract, never through the plugin's own headers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/plugin/TestHost.h"
#include "tests/plugin/TestStream.h"

namespace {

// Copies the bytes out instead of casting the address, because the contract places fields off
// their natural alignment: the pointers in the info record sit at offsets 4 and 12.
template <class T>
T ReadAt(const void* Base, size_t Offset) {
  T Value;
  std::memcpy(&Value, static_cast<const uint8_t*>(Base) + Offset, sizeof Value);
  return Value;
}

// Calls slot Slot of Object's table with Object first.
template <class R, class... A>
R CallSlot(void* Object, int Slot, A... Args) {
  // An object's first word points to its table of functions. The types in A must match the slot's
  // real parameters, as the cast hides a mismatch from the compiler.
  void** Table = *static_cast<void***>(Object);
  return reinterpret_cast<R (*)(void*, A...)>(Table[Slot])(Object, Args...);
}

enum : int {
  slDestroyInstance = 0, slDispatch = 1, slSaveRestoreState = 3, slGetName = 4, slProcessParam = 6,
  slTriggerVoice = 9, slKillVoice = 11, slRenderVoice = 13
};

// The build's own folder stands in when the environment names none.
std::string LibraryPath() {
  const char* Bin = std::getenv("TRIVANE_BIN");
  return std::string(Bin ? Bin : TRIVANE_BUILD_BIN) + "/ZerfaPlug_x64.dll";
}

// Loads the library and makes one plugin instance for each test. The entry receives the host and
// the tag 4242, which comes back with the plugin's messages and hints. Host is a member, so it
// still exists while TearDown destroys the plugin.
class PluginDll : public ::testing::Test {
protected:
  void SetUp() override {
    Library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Library, nullptr) << dlerror();
    auto Create = reinterpret_cast<void* (*)(void*, int64_t)>(dlsym(Library, "CreatePlugInstance"));
    ASSERT_NE(Create, nullptr);
    Plug = Create(&Host, 4242);
    ASSERT_NE(Plug, nullptr);
  }
  void TearDown() override {
    // The instance goes before the library, since its code lives there. The checks cover a SetUp
    // that stopped halfway and a test that cleared Plug itself.
    if (Plug) CallSlot<void>(Plug, slDestroyInstance);
    if (Library) dlclose(Library);
  }

  int64_t Dispatch(int32_t Id, int64_t Index, int64_t Value) {
    return CallSlot<int64_t>(Plug, slDispatch, Id, Index, Value);
  }
  int32_t ProcessParam(int32_t Index, int32_t Value, int32_t Flags) {
    return CallSlot<int32_t>(Plug, slProcessParam, Index, Value, Flags);
  }

  TTestHost Host;
  void* Library = nullptr;
  void* Plug = nullptr;
};

// These are the mangled names of RandomDraw(unsigned int) and PlugHelper(); neither may be found
// through the library's handle.
TEST_F(PluginDll, ExportsOnlyTheEntry) {
  EXPECT_EQ(dlsym(Library, "_Z10RandomDrawj"), nullptr);
  EXPECT_EQ(dlsym(Library, "_Z10PlugHelperv"), nullptr);
}

TEST_F(PluginDll, StaysMappedAcrossUnloadAndReload) {
  void* Entry = dlsym(Library, "CreatePlugInstance");
  void* Again = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(Again, nullptr);
  dlclose(Again);
  CallSlot<void>(Plug, slDestroyInstance);
  // Keeps TearDown from destroying the instance a second time.
  Plug = nullptr;
  dlclose(Library);
  // RTLD_NOLOAD finds a library only if it is still resident. Both earlier handles are closed by
  // now, so a result here, with the entry at its old address, shows that the code stayed mapped.
  Library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(Library, nullptr);
  EXPECT_EQ(dlsym(Library, "CreatePlugInstance"), Entry);
}

TEST_F(PluginDll, ObjectFieldsAndInfo) {
  // The table pointer fills bytes 0 to 7; the tag follows at 8 and the info pointer at 16, and the
  // bytes from 24 up to 168 start as zero.
  EXPECT_EQ(ReadAt<int64_t>(Plug, 8), 4242);
  EXPECT_EQ(ReadAt<int64_t>(Plug, 24), 0);
  for (size_t Offset = 32; Offset < 168; ++Offset) ASSERT_EQ(ReadAt<uint8_t>(Plug, Offset), 0) << Offset;
  const void* Info = ReadAt<const void*>(Plug, 16);
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(ReadAt<int32_t>(Info, 0), 1);
  EXPECT_STREQ(ReadAt<const char*>(Info, 4), "Trivane");
  EXPECT_STREQ(ReadAt<const char*>(Info, 12), "Trivane");
  EXPECT_EQ(ReadAt<uint32_t>(Info, 20), 0x0060041Du);
  EXPECT_EQ(ReadAt<int32_t>(Info, 24), 21);
  for (size_t Offset = 28; Offset < 160; ++Offset) ASSERT_EQ(ReadAt<uint8_t>(Info, Offset), 0) << Offset;
}

TEST_F(PluginDll, ConstructionMessagesInOrder) {
  // The base sends the first four while it is constructed; 23 comes after them and isn't sent by
  // the base alone.
  ASSERT_EQ(Host.MessageNumbers(), (std::vector<int32_t>{13, 46, 71, 29, 23}));
  EXPECT_EQ(Host.Messages.back().Value, 0x5D4E51);
  for (const auto& M : Host.Messages) EXPECT_EQ(M.Tag, 4242);
}

TEST_F(PluginDll, NamesAndMessages) {
  char Name[64];
  const std::pair<int32_t, int32_t> Keys[] = {{0, 0}, {0, 12}, {0, 20}, {4, 0}, {4, 3}, {5, 0}, {5, 1}};
  const char* Expected[] = {"^b^aOsc 1 panning", "^b^aOsc 2 stereo detune", "^b^aStereo phase randomness",
                            "Note cutoff frequency", "Note resonance", "Note filter cutoff frequency",
                            "Note filter resonance (Q)"};
  for (size_t I = 0; I < std::size(Keys); ++I) {
    CallSlot<void>(Plug, slGetName, Keys[I].first, Keys[I].second, 0, Name);
    EXPECT_STREQ(Name, Expected[I]);
  }
  // Kind 3 has no names here, so the marker text must survive the call.
  std::strcpy(Name, "untouched");
  CallSlot<void>(Plug, slGetName, 3, 0, 0, Name);
  EXPECT_STREQ(Name, "untouched");
  EXPECT_EQ(Dispatch(7, 0, 0), 2);
  EXPECT_EQ(Dispatch(33, 0, 0), 0x2C281F);
  EXPECT_EQ(Dispatch(33, 1, 0), 0);
}

TEST_F(PluginDll, ValueTextHints) {
  struct TCase { int32_t Index, Value; const char* Hint; };
  const TCase Cases[] = {{6, 64, "50%"}, {0, -32, "50% left"}, {3, -5, "-5 cents"},
                         {2, 12, "+12 semitones"}, {5, 1, "+1 cent"}, {20, 32, "50%"}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(ProcessParam(C.Index, C.Value, 0x04), C.Value);
    EXPECT_EQ(Host.LastHint(), C.Hint);
    EXPECT_EQ(Host.Hints.back().Tag, 4242);
  }
  // 32768 is half of 65536, so parameter 6 with its range of 0 to 128 becomes 64. Setting it this
  // way sends the host no parameter notice.
  EXPECT_EQ(ProcessParam(6, 32768, 0x21), 64);
  EXPECT_TRUE(Host.ParamNotices.empty());
}

TEST_F(PluginDll, IgnoredOperationsChangeNothing) {
  const size_t Messages = Host.Messages.size();
  // The state is saved before and after the calls; equal bytes show that no saved parameter moved.
  TTestStream Before;
  CallSlot<void>(Plug, slSaveRestoreState, static_cast<IStream*>(&Before), true);
  EXPECT_EQ(CallSlot<int32_t>(Plug, 5, int32_t(3), int32_t(4)), 0);  // ProcessEvent
  void* Voice = CallSlot<void*>(Plug, slTriggerVoice, static_cast<void*>(nullptr), int64_t(2));
  CallSlot<void>(Plug, 10, Voice);                                     // ReleaseVoice
  EXPECT_EQ(CallSlot<int32_t>(Plug, 12, Voice, int32_t(1), int32_t(2), int32_t(3)), 0);  // VoiceEvent
  for (int Slot : {2, 7, 8, 14, 15, 16, 17, 18, 19}) CallSlot<void>(Plug, Slot);
  CallSlot<void>(Plug, slKillVoice, Voice);
  TTestStream After;
  CallSlot<void>(Plug, slSaveRestoreState, static_cast<IStream*>(&After), true);
  EXPECT_EQ(After.Bytes, Before.Bytes);
  EXPECT_EQ(Host.Messages.size(), Messages);
  EXPECT_TRUE(Host.Hints.empty());
}

TEST_F(PluginDll, SavedStateBytes) {
  ProcessParam(2, 7, 1);
  ProcessParam(20, 9, 1);
  TTestStream Stream;
  CallSlot<void>(Plug, slSaveRestoreState, static_cast<IStream*>(&Stream), true);
  // The layout is the word 12, then 21 parameter words, then 4 zero bytes: 4 + 84 + 4 = 92.
  ASSERT_EQ(Stream.Bytes.size(), 92u);
  EXPECT_EQ(ReadAt<int32_t>(Stream.Bytes.data(), 0), 12);
  for (int32_t I = 0; I < 21; ++I)
    EXPECT_EQ(ReadAt<int32_t>(Stream.Bytes.data(), 4 + 4 * I), I == 2 ? 7 : I == 20 ? 9 : 0) << I;
  for (int32_t I = 88; I < 92; ++I) EXPECT_EQ(Stream.Bytes[I], 0);
}

// The speed formula of the plugin, recomputed here from its definition.
uint32_t Speed(float Factor, float Cents) {
  // The constant and the product stay in single precision; doing them in double could shift the
  // result and break the exact comparison below.
  const float C = float(0.6931471805599453 / 1200);
  const float X = Cents * C;
  return uint32_t(uint64_t(int64_t(std::nearbyint(double(Factor) * std::exp(double(X))))));
}

// Renders 64 stereo frames and compares each sample exactly with a table lookup worked out here.
// The parameters are set before the voice is triggered, and its pitch of 100 cents adds to the
// octave's 1200.
TEST_F(PluginDll, RendersTheArithmeticOfTheOscillators) {
  ASSERT_EQ(Dispatch(4, 0, 48000), 0);
  const float Factor = float(2247346493527.166 / 48000);
  ProcessParam(1, 1, 1);    // oscillator 1 on the saw table
  ProcessParam(2, 12, 1);   // an octave up
  ProcessParam(0, -32, 1);  // half left: gains 1 and 0.5 under the test host's law
  ProcessParam(5, 10, 1);   // right channel 10 cents higher
  TZerfaVoiceParams Params{};
  Params.Pitch = 100;
  void* Voice = CallSlot<void*>(Plug, slTriggerVoice, static_cast<void*>(&Params), int64_t(1));
  ASSERT_NE(Voice, nullptr);
  constexpr int32_t N = 64;
  float Buffer[2 * N];
  int32_t Length = N;
  EXPECT_EQ(CallSlot<int32_t>(Plug, slRenderVoice, Voice, Buffer, &Length), 0);
  const uint32_t Left = Speed(Factor, 100.0f + 1200.0f);
  const uint32_t Right = Speed(Factor, 100.0f + 1200.0f + 10.0f);
  const float* W = Host.Tables[1].data();
  // The 32-bit phase wraps by itself, and its top 14 bits pick one of 16384 entries. Left is about
  // 99.2 million, or some 378 entries a frame, so frame 1 reads entry 378 and frame 44 is the
  // first past the wrap.
  for (uint32_t I = 0; I < N; ++I) {
    ASSERT_EQ(Buffer[2 * I], W[(I * Left) >> 18] * 1.0f) << I;
    ASSERT_EQ(Buffer[2 * I + 1], W[(I * Right) >> 18] * 0.5f) << I;
  }
  CallSlot<void>(Plug, slKillVoice, Voice);
}

}  // namespace
