/*
 * Plays a list of notes through the plugin's voices into interleaved stereo. The constructor turns
 * the notes into sorted frame events and primes the limiter; each Render call then mixes the next
 * stretch and limits it in place. Mix applies the events that are due, renders the voices up to
 * the next event or block boundary and removes those that have faded out. The mixing position
 * stays ahead of the output position by the limiter's latency.
 */
#include "host/NoteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// A sounding note. Voices are held by unique_ptr, so the Params address given to the plugin and
// the pointers in FNoteVoice stay valid when FVoices grows or is reordered.
struct TNoteRenderer::TVoice {
  TZerfaVoiceParams Params{};
  void* Handle = nullptr;
  size_t Note = 0;
  uint64_t Order = 0;
  // Gain is fixed by the velocity, while Level is the envelope moving between 0 and 1.
  float Gain = 0;
  float Level = 0;
  // The envelope counts frames so that its ends fall on exact frames.
  int AttackDone = 0;
  float ReleaseFrom = 0;
  int ReleaseLength = 0;
  int ReleaseLeft = -1;  // -1 while the note is held
  // A stolen voice still sounds during its fade but no longer counts toward the polyphony.
  bool Stolen = false;
  bool Finished = false;
};

namespace {

// At least one frame, because these lengths are used as divisors in the envelope.
int Frames(double Seconds, int Rate) { return std::max(1, int(std::lrint(Seconds * Rate))); }

}  // namespace

TNoteRenderer::TNoteRenderer(TZerfaPlugContract& Plugin, const TRenderSettings& Settings,
                             std::vector<TNote> Notes)
    : FPlugin(Plugin),
      FSettings(Settings),
      FNotes(std::move(Notes)),
      FNoteVoice(FNotes.size(), nullptr),
      FScratch(size_t(Settings.BlockSize) * 2),
      FLimiter(Settings.SampleRate),
      FAttackFrames(Frames(AttackSeconds, Settings.SampleRate)),
      FReleaseFrames(Frames(ReleaseSeconds, Settings.SampleRate)),
      FStealFrames(Frames(StealSeconds, Settings.SampleRate)) {
  // The events must exist before priming, which already mixes the first frames and starts any
  // notes in them.
  BuildEvents();
  // Prime the limiter so that its output lines up with the notes.
  std::vector<float> Lead(size_t(FLimiter.Latency()) * 2);
  Mix(Lead.data(), FLimiter.Latency());
  FLimiter.Process(Lead.data(), FLimiter.Latency());
}

TNoteRenderer::~TNoteRenderer() {
  for (auto& Voice : FVoices) FPlugin.KillVoice(Voice->Handle);
}

void TNoteRenderer::BuildEvents() {
  int Rate = FSettings.SampleRate;
  int64_t LastEnd = 0;
  for (size_t I = 0; I < FNotes.size(); I++) {
    int64_t Start = std::max<int64_t>(0, std::llrint(FNotes[I].Start * Rate));
    // A note lasts at least a frame, so that its end never sorts before its start.
    int64_t End = std::max(Start + 1, int64_t(std::llrint(FNotes[I].End * Rate)));
    FEvents.push_back({Start, ekNoteOn, I});
    FEvents.push_back({End, ekNoteOff, I});
    LastEnd = std::max(LastEnd, End);
  }
  // At one frame the kind decides the order; events equal in both keep the order of the notes.
  std::stable_sort(FEvents.begin(), FEvents.end(), [](const TEvent& A, const TEvent& B) {
    return A.Frame != B.Frame ? A.Frame < B.Frame : A.Kind < B.Kind;
  });
  int64_t Tail = std::llrint(std::max(0.0, FSettings.TailSeconds) * Rate);
  // Even with no tail requested, the last note has room for its whole release.
  FTotalFrames = LastEnd + std::max<int64_t>(FReleaseFrames, Tail);
}

int TNoteRenderer::Render(float* Out, int Count) {
  // The last call may return fewer frames than asked, and later calls return 0.
  int N = int(std::min<int64_t>(Count, FTotalFrames - FOutFrames));
  if (N <= 0) return 0;
  Mix(Out, N);
  FLimiter.Process(Out, N);
  FOutFrames += N;
  return N;
}

// Mixes Count frames, splitting at every note event and at the block grid.
void TNoteRenderer::Mix(float* Out, int Count) {
  std::memset(Out, 0, sizeof(float) * 2 * size_t(Count));
  int Done = 0;
  while (Done < Count) {
    // Afterwards the next event lies strictly ahead, so a segment has at least one frame and the
    // loop advances.
    while (FNextEvent < FEvents.size() && FEvents[FNextEvent].Frame <= FMixFrames)
      HandleEvent(FEvents[FNextEvent++]);
    // With blocks of 512 at frame 700, the next boundary is 324 frames away; an event at frame 800
    // cuts the segment to 100. A segment never exceeds a block, which is what FScratch has room
    // for.
    int64_t Limit = std::min<int64_t>(Count - Done, FSettings.BlockSize - FMixFrames % FSettings.BlockSize);
    if (FNextEvent < FEvents.size()) Limit = std::min(Limit, FEvents[FNextEvent].Frame - FMixFrames);
    int Segment = int(Limit);
    for (auto& Voice : FVoices) RenderVoice(*Voice, Out + 2 * Done, Segment);
    KillFinished();
    FMixFrames += Segment;
    Done += Segment;
  }
}

void TNoteRenderer::HandleEvent(const TEvent& Event) {
  if (Event.Kind == ekNoteOn)
    StartNote(Event.Note);
  else
    EndNote(Event.Note);
}

void TNoteRenderer::StartNote(size_t Note) {
  size_t Sounding = size_t(std::count_if(FVoices.begin(), FVoices.end(),
                                         [](const auto& V) { return !V->Stolen && !V->Finished; }));
  // Voices in their normal release still count here, and a polyphony below 1 is taken as 1.
  if (Sounding >= size_t(std::max(1, FSettings.Polyphony))) StealOldest();
  auto Voice = std::make_unique<TVoice>();
  // A hundred units a semitone, counted from C5Key: one key higher gives 100, an octave lower
  // -1200.
  Voice->Params.Pitch = float((FNotes[Note].Key - C5Key) * 100);
  Voice->Note = Note;
  Voice->Order = FNextOrder++;
  Voice->Gain = float(std::clamp(FNotes[Note].Velocity, 0, 127)) / 127.0f * VoiceHeadroom;
  Voice->Handle = FPlugin.TriggerVoice(&Voice->Params, FNextTag++);
  FNoteVoice[Note] = Voice.get();
  FVoices.push_back(std::move(Voice));
}

void TNoteRenderer::EndNote(size_t Note) {
  TVoice* Voice = FNoteVoice[Note];
  // A voice finishes only after a release or a steal, and both clear its entry, so FNoteVoice
  // never points to a deleted voice.
  FNoteVoice[Note] = nullptr;
  if (!Voice || Voice->Stolen) return;
  // A note that ends during its attack fades from the level it has reached, without a jump.
  Voice->ReleaseFrom = Voice->Level;
  Voice->ReleaseLength = Voice->ReleaseLeft = FReleaseFrames;
}

// The stolen voice fades out fast instead of stopping dead, which would click.
void TNoteRenderer::StealOldest() {
  TVoice* Oldest = nullptr;
  for (auto& Voice : FVoices)
    if (!Voice->Stolen && !Voice->Finished && (!Oldest || Voice->Order < Oldest->Order)) Oldest = Voice.get();
  if (!Oldest) return;
  Oldest->Stolen = true;
  Oldest->ReleaseFrom = Oldest->Level;
  // A voice already releasing keeps its shorter remainder: with 50 frames left and a steal fade of
  // 200, it takes 50.
  Oldest->ReleaseLeft = Oldest->ReleaseLength =
      Oldest->ReleaseLeft < 0 ? FStealFrames : std::min(Oldest->ReleaseLeft, FStealFrames);
  if (FNoteVoice[Oldest->Note] == Oldest) FNoteVoice[Oldest->Note] = nullptr;
}

void TNoteRenderer::RenderVoice(TVoice& Voice, float* Out, int Count) {
  // The plugin renders into a cleared buffer, so frames it leaves untouched add silence to the
  // mix.
  std::memset(FScratch.data(), 0, sizeof(float) * 2 * size_t(Count));
  int32_t Length = Count;
  FPlugin.RenderVoice(Voice.Handle, FScratch.data(), &Length);
  const float* In = FScratch.data();
  for (int I = 0; I < Count; I++) {
    if (Voice.ReleaseLeft >= 0) {
      // Counting down before the level is computed makes the last frame exactly silent: 4 frames
      // from 0.8 give 0.6, 0.4, 0.2 and 0.
      Voice.ReleaseLeft = std::max(0, Voice.ReleaseLeft - 1);
      Voice.Level = Voice.ReleaseFrom * float(Voice.ReleaseLeft) / float(Voice.ReleaseLength);
    } else if (Voice.AttackDone < FAttackFrames) {
      Voice.AttackDone++;
      Voice.Level = float(Voice.AttackDone) / float(FAttackFrames);
    }
    float Gain = Voice.Level * Voice.Gain;
    Out[2 * I] += In[2 * I] * Gain;
    Out[2 * I + 1] += In[2 * I + 1] * Gain;
  }
  // Only marked here, because Mix is still iterating over FVoices; KillFinished removes the voice
  // after the loop.
  if (Voice.ReleaseLeft == 0) Voice.Finished = true;
}

void TNoteRenderer::KillFinished() {
  // The plugin's voice is killed before the erase destroys the Params it was triggered with. The
  // remaining voices keep their order.
  auto Dead = std::stable_partition(FVoices.begin(), FVoices.end(), [](const auto& V) { return !V->Finished; });
  for (auto It = Dead; It != FVoices.end(); ++It) FPlugin.KillVoice((*It)->Handle);
  FVoices.erase(Dead, FVoices.end());
}
