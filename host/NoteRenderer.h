// Plays notes on a plugin instance the way a host does: one voice per note, triggered and
// ended on exact sample frames, each block cleared before the plugin writes it, velocity and
// a short attack and release applied by the host, the oldest note stolen beyond the polyphony,
// and the mix kept from clipping by 6 dB of headroom per voice and a look-ahead limiter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/Note.h"
#include "host/PeakLimiter.h"
#include "plugin/ZerfaContract.h"

struct TRenderSettings {
  int SampleRate = 44100;
  int BlockSize = 256;     // largest block handed to RenderVoice, in frames
  int Polyphony = 16;      // voices sounding at once before the oldest note is stolen
  double TailSeconds = 1;  // rendered after the last note ends
};

// Host envelope and mix constants.
constexpr double AttackSeconds = 0.005;
constexpr double ReleaseSeconds = 0.010;
constexpr double StealSeconds = 0.003;
constexpr float VoiceHeadroom = 0.5f;
constexpr int C5Key = 72;

class TNoteRenderer {
 public:
  TNoteRenderer(TZerfaPlugContract& Plugin, const TRenderSettings& Settings, std::vector<TNote> Notes);
  ~TNoteRenderer();
  TNoteRenderer(const TNoteRenderer&) = delete;
  TNoteRenderer& operator=(const TNoteRenderer&) = delete;

  int64_t TotalFrames() const { return FTotalFrames; }
  int64_t FramesDone() const { return FOutFrames; }
  // Renders the next frames (interleaved stereo) into Out, at most Count; returns how many,
  // 0 once TotalFrames are done.
  int Render(float* Out, int Count);

 private:
  enum TEventKind { ekNoteOff, ekNoteOn };  // ends before starts at one frame
  struct TEvent {
    int64_t Frame;
    TEventKind Kind;
    size_t Note;
  };
  struct TVoice;

  TZerfaPlugContract& FPlugin;
  TRenderSettings FSettings;
  std::vector<TNote> FNotes;
  std::vector<TEvent> FEvents;
  size_t FNextEvent = 0;
  std::vector<TVoice*> FNoteVoice;  // the voice of each note while it holds one
  std::vector<std::unique_ptr<TVoice>> FVoices;
  std::vector<float> FScratch;
  TPeakLimiter FLimiter;
  int FAttackFrames, FReleaseFrames, FStealFrames;
  int64_t FMixFrames = 0;  // frames mixed; the limiter's output trails by its latency
  int64_t FOutFrames = 0;
  int64_t FTotalFrames = 0;
  int64_t FNextTag = 1;
  uint64_t FNextOrder = 0;

  void BuildEvents();
  void Mix(float* Out, int Count);
  void HandleEvent(const TEvent& Event);
  void StartNote(size_t Note);
  void EndNote(size_t Note);
  void StealOldest();
  void RenderVoice(TVoice& Voice, float* Out, int Count);
  void KillFinished();
};
