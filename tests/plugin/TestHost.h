// A host object for the tests: logs every message, hint and parameter notice, answers the
// construction messages, pans linearly and holds six wave tables whose entries are distinct.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/ZerfaContract.h"

class TTestHost final : public TZerfaHost {
public:
  struct TMessage {
    int64_t Tag;
    int32_t Message;
    int64_t Index;
    int64_t Value;
    std::string Text;  // the text of message 22
  };
  struct TParamNotice {
    int64_t Tag;
    int32_t Index, Value;
  };
  struct THint {
    int64_t Tag;
    std::string Text;
  };

  std::vector<TMessage> Messages;
  std::vector<THint> Hints;
  std::vector<TParamNotice> ParamNotices;
  std::vector<float> Tables[ZerfaWaveTableCount];
  std::string HostText = "Orbyl Studio test";
  bool AnswerText = true;  // false: message 29 answers a null text
  int64_t MainWindow = 0x4646;
  int64_t PathService = 0x7171;

  TTestHost() {
    WindowHandle = 0x1616;
    for (int32_t K = 0; K < ZerfaWaveTableCount; ++K) {
      Tables[K].resize(ZerfaWaveTableLength);
      for (int32_t I = 0; I < ZerfaWaveTableLength; ++I) Tables[K][I] = TableValue(K, I);
      WaveTables[K] = Tables[K].data();
    }
  }
  ~TTestHost() = default;

  // Table 0 a sine, 1 a rising saw, 2..4 saws of other slopes, 5 pseudo-random noise.
  static float TableValue(int32_t K, int32_t I) {
    if (K == 0) return float(std::sin(2 * 3.14159265358979 * I / ZerfaWaveTableLength));
    if (K == 5) return float(int32_t(uint32_t(I) * 2654435761u) >> 8) / 8388608.0f;
    return float(I - 8192) / 8192.0f * float(K) / 4.0f;
  }

  int64_t Message(int64_t HostTag, int32_t Message, int64_t Index, int64_t Value) override {
    TMessage M{HostTag, Message, Index, Value, {}};
    if (Message == 22 && Value) M.Text = reinterpret_cast<const char*>(Value);
    Messages.push_back(M);
    switch (Message) {
      case 29: return AnswerText ? reinterpret_cast<intptr_t>(HostText.c_str()) : 0;
      case 46: return MainWindow;
      case 71: return PathService;
      default: return 0;
    }
  }

  void ParamChanged(int64_t HostTag, int32_t Index, int32_t Value) override {
    ParamNotices.push_back({HostTag, Index, Value});
  }

  void ShowHint(int64_t HostTag, const char* Utf8) override { Hints.push_back({HostTag, Utf8}); }

  // Linear law: full gain at the centre on both sides, falling to 0 at the other side.
  void PanVolume(float* Left, float* Right, float Pan, float Volume) override {
    *Left = Volume * std::fmin(1.0f, 1.0f - Pan);
    *Right = Volume * std::fmin(1.0f, 1.0f + Pan);
  }

  std::vector<int32_t> MessageNumbers() const {
    std::vector<int32_t> Numbers;
    for (const TMessage& M : Messages) Numbers.push_back(M.Message);
    return Numbers;
  }
  std::string LastHint() const { return Hints.empty() ? std::string() : Hints.back().Text; }
};
