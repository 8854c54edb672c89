/*
 * Turns the bytes of a Standard MIDI File into notes with start and end times in seconds.
 * ParseMidiFile checks the header and walks the chunks, while a TTrackReader for each track
 * appends raw note events and tempo changes to one shared TParseState. The TTempoMap is built only
 * after the last track has been read, because a tempo change in one track applies to all of them.
 * It then converts ticks for the song's length and for PairNotes, which joins note starts with
 * their ends.
 */
#include "host/MidiFile.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>

#include "host/FileBytes.h"

namespace {

constexpr uint32_t DefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute

// One note-on or note-off event, not yet a whole note.
struct TRawNote {
  int64_t Tick;
  int Track;
  int Order;  // place in the file, which decides among events at one tick
  int Channel;
  int Key;
  int Velocity;  // 0 ends the note
};

struct TTempo {
  int64_t Tick;
  int Order;
  uint32_t MicrosPerQuarter;
};

// Shared by the readers of all tracks: Order keeps counting from one track to the next, and
// LastTick is the latest tick reached in any of them.
struct TParseState {
  std::vector<TRawNote> Notes;
  std::vector<TTempo> Tempi;
  int64_t LastTick = 0;
  int Order = 0;
};

// The bytes 07 A1 20 give 500000. Bytes may be at most 4, or the first ones are shifted out.
uint32_t BigEndian(const uint8_t* P, int Bytes) {
  uint32_t Value = 0;
  for (int I = 0; I < Bytes; I++) Value = Value << 8 | P[I];
  return Value;
}

// Reads one track chunk's events; Track counts from 1 for the messages.
class TTrackReader {
 public:
  TTrackReader(const uint8_t* Begin, const uint8_t* End, int Track, TParseState& State)
      : FPos(Begin), FEnd(End), FTrack(Track), FState(State) {}

  // Every event follows a delta time that is added to the track's clock. Reading stops at the
  // end-of-track event, or quietly where the chunk ends between two events.
  void Read() {
    while (FPos < FEnd) {
      FTick += Quantity();
      // Updated before the event is read, so that the end-of-track event also counts toward the
      // song's length.
      FState.LastTick = std::max(FState.LastTick, FTick);
      if (!Event()) return;
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& What) const {
    throw EMidiError(What + " in track " + std::to_string(FTrack));
  }
  [[noreturn]] void Truncated() const { throw EMidiError("truncated track " + std::to_string(FTrack)); }

  uint8_t Byte() {
    if (FPos >= FEnd) Truncated();
    return *FPos++;
  }

  // A variable-length quantity: at most four bytes of seven bits.
  uint32_t Quantity() {
    uint32_t Value = 0;
    // The high bit says that another byte follows: 81 48 gives 1 * 128 + 72 = 200.
    for (int I = 0; I < 4; I++) {
      uint8_t B = Byte();
      Value = Value << 7 | (B & 0x7F);
      if (!(B & 0x80)) return Value;
    }
    Fail("variable-length quantity longer than 4 bytes");
  }

  const uint8_t* Skip(uint32_t Count) {
    // Comparing with the bytes left avoids forming a pointer beyond the data.
    if (uint64_t(FEnd - FPos) < Count) Truncated();
    const uint8_t* Start = FPos;
    FPos += Count;
    return Start;
  }

  uint8_t DataByte() {
    uint8_t B = Byte();
    if (B & 0x80) Fail("status byte where a data byte belongs");
    return B;
  }

  // Reads one event; false at the end-of-track event.
  bool Event() {
    if (FPos >= FEnd) Truncated();
    uint8_t Status = *FPos;
    // A byte without the high bit is already data, so it is not consumed here and the last channel
    // status applies again. After 90 3C 40, the bytes 3C 00 at the next event mean 90 3C 00, which
    // ends key 60.
    if (Status & 0x80)
      FPos++;
    else if (FRunning)
      Status = FRunning;
    else
      Fail("running status with no status byte");
    if (Status == 0xFF) return Meta();
    if (Status == 0xF0 || Status == 0xF7) {
      // System exclusive and meta events cancel the running status, so the next channel event must
      // bring its own status byte.
      FRunning = 0;
      Skip(Quantity());
      return true;
    }
    if (Status > 0xF0) Fail("unexpected system message");
    FRunning = Status;
    Channel(Status);
    return true;
  }

  bool Meta() {
    FRunning = 0;
    uint8_t Type = Byte();
    uint32_t Length = Quantity();
    const uint8_t* Data = Skip(Length);
    if (Type == 0x2F) return false;
    // A tempo event shorter than three bytes is ignored, and a tempo of zero is replaced by the
    // default.
    if (Type == 0x51 && Length >= 3) {
      uint32_t Tempo = BigEndian(Data, 3);
      FState.Tempi.push_back({FTick, FState.Order++, Tempo ? Tempo : DefaultTempo});
    }
    return true;
  }

  void Channel(uint8_t Status) {
    int Kind = Status & 0xF0;
    uint8_t First = DataByte();
    // Program change and channel pressure have one data byte, the other channel events two. They
    // must be consumed even for events that are dropped, or the next delta time would be read from
    // the wrong place.
    if (Kind == 0xC0 || Kind == 0xD0) return;
    uint8_t Second = DataByte();
    if (Kind != 0x80 && Kind != 0x90) return;
    // A note-on with velocity 0 is a note-off by the MIDI convention; the release velocity of a
    // real note-off is discarded.
    int Velocity = Kind == 0x90 ? Second : 0;
    FState.Notes.push_back({FTick, FTrack, FState.Order++, Status & 0x0F, First, Velocity});
  }

  const uint8_t* FPos;
  const uint8_t* FEnd;
  int FTrack;
  TParseState& FState;
  int64_t FTick = 0;
  uint8_t FRunning = 0;
};

// Converts ticks to seconds along the tempo changes of all tracks.
class TTempoMap {
 public:
  TTempoMap(uint16_t Division, std::vector<TTempo> Tempi) {
    // With the high bit set, the division counts frames and ticks per frame, and tempo changes
    // have no effect. E7 28 means 25 frames of 40 ticks, so a tick lasts 0.001 seconds. The value
    // 29 stands for 29.97 frames a second.
    if (Division & 0x8000) {
      int Frames = -int8_t(Division >> 8);
      double Rate = Frames == 29 ? 30000.0 / 1001.0 : Frames;
      FSmpteSecondsPerTick = 1.0 / (Rate * (Division & 0xFF));
      return;
    }
    FTicksPerQuarter = Division;
    std::stable_sort(Tempi.begin(), Tempi.end(), [](const TTempo& A, const TTempo& B) {
      return A.Tick != B.Tick ? A.Tick < B.Tick : A.Order < B.Order;
    });
    int64_t Tick = 0;
    double Seconds = 0;
    uint32_t Tempo = DefaultTempo;
    // Each step stores the time at which its tempo takes over, reached with the tempo before it.
    // At 480 ticks a quarter, a change at tick 960 starts at 1.0 second under the default tempo.
    // Of two changes at one tick, the later one wins.
    for (const TTempo& Change : Tempi) {
      Seconds += Span(Change.Tick - Tick, Tempo);
      Tick = Change.Tick;
      Tempo = Change.MicrosPerQuarter;
      FSteps.push_back({Tick, Seconds, Tempo});
    }
  }

  double Seconds(int64_t Tick) const {
    if (FSmpteSecondsPerTick > 0) return double(Tick) * FSmpteSecondsPerTick;
    // The step before the first later one is in force, including a step exactly at Tick. Before
    // the first change the default tempo runs from zero.
    auto After = std::upper_bound(FSteps.begin(), FSteps.end(), Tick,
                                  [](int64_t T, const TStep& Step) { return T < Step.Tick; });
    TStep Last = After == FSteps.begin() ? TStep{0, 0, DefaultTempo} : *std::prev(After);
    return Last.Seconds + Span(Tick - Last.Tick, Last.Tempo);
  }

 private:
  struct TStep {
    int64_t Tick;
    double Seconds;
    uint32_t Tempo;
  };

  double Span(int64_t Ticks, uint32_t Tempo) const {
    return double(Ticks) * Tempo / 1e6 / FTicksPerQuarter;
  }

  double FSmpteSecondsPerTick = 0;
  int FTicksPerQuarter = 1;
  std::vector<TStep> FSteps;
};

// Pairs each note-off with the oldest sounding note of its key and channel; notes still held at
// the end stop with the song.
std::vector<TNote> PairNotes(std::vector<TRawNote> Raw, const TTempoMap& Map, double Length) {
  // Merges the tracks into one time line. Within a track, events at one tick keep their file
  // order, so an end written before a new start closes the old note first.
  std::stable_sort(Raw.begin(), Raw.end(), [](const TRawNote& A, const TRawNote& B) {
    if (A.Tick != B.Tick) return A.Tick < B.Tick;
    return A.Track != B.Track ? A.Track < B.Track : A.Order < B.Order;
  });
  std::vector<TNote> Notes;
  // Queues of open notes by channel and key; channel 1, key 60 is 316. They hold indices because
  // the note vector may move its elements as it grows.
  std::map<int, std::deque<size_t>> Sounding;
  for (const TRawNote& R : Raw) {
    double Time = Map.Seconds(R.Tick);
    std::deque<size_t>& Open = Sounding[R.Channel << 8 | R.Key];
    if (R.Velocity > 0) {
      Open.push_back(Notes.size());
      // The song's length stands as the end until a note-off replaces it.
      Notes.push_back({Time, Length, R.Key, R.Velocity});
    } else if (!Open.empty()) {
      // Equal keys end in the order they started. A note-off with no open note is dropped.
      Notes[Open.front()].End = Time;
      Open.pop_front();
    }
  }
  return Notes;
}

}  // namespace

TMidiSong ParseMidiFile(const uint8_t* Data, size_t Size) {
  // 14 bytes are the smallest header: tag, length and three 16-bit fields. This also keeps Size -
  // 8 below from wrapping.
  if (Size < 14 || std::memcmp(Data, "MThd", 4) != 0) throw EMidiError("not a Standard MIDI File");
  uint32_t HeaderLength = BigEndian(Data + 4, 4);
  if (HeaderLength < 6 || HeaderLength > Size - 8) throw EMidiError("truncated header");
  TMidiSong Song;
  Song.Format = int(BigEndian(Data + 8, 2));
  int Announced = int(BigEndian(Data + 10, 2));
  uint16_t Division = uint16_t(BigEndian(Data + 12, 2));
  if (Song.Format == 2) throw EMidiError("format 2 (independent sequences) is not supported");
  if (Song.Format > 2) throw EMidiError("unknown format " + std::to_string(Song.Format));
  if (Announced == 0) throw EMidiError("no tracks");
  // Zero ticks a quarter note or zero ticks a frame would lead to a division by zero in the tempo
  // map.
  if ((Division & 0x7FFF) == 0 || ((Division & 0x8000) && (Division & 0xFF) == 0))
    throw EMidiError("invalid time division");

  TParseState State;
  size_t Pos = 8 + size_t(HeaderLength);
  // Each chunk is checked against the bytes left before Pos moves, so Pos never passes Size and
  // the subtraction cannot wrap. Data after the announced tracks is ignored.
  while (Song.TrackCount < Announced && Size - Pos >= 8) {
    uint32_t Length = BigEndian(Data + Pos + 4, 4);
    bool IsTrack = std::memcmp(Data + Pos, "MTrk", 4) == 0;
    if (Length > Size - Pos - 8) {
      if (IsTrack) throw EMidiError("truncated track " + std::to_string(Song.TrackCount + 1));
      throw EMidiError("truncated chunk after track " + std::to_string(Song.TrackCount));
    }
    const uint8_t* Begin = Data + Pos + 8;
    // Chunks of other types are skipped by their length and not counted as tracks.
    if (IsTrack) TTrackReader(Begin, Begin + Length, ++Song.TrackCount, State).Read();
    Pos += 8 + size_t(Length);
  }
  if (Song.TrackCount < Announced)
    throw EMidiError("truncated track " + std::to_string(Song.TrackCount + 1) + " (header announces " +
                     std::to_string(Announced) + " tracks, file holds " +
                     std::to_string(Song.TrackCount) + ")");

  TTempoMap Map(Division, std::move(State.Tempi));
  Song.Length = Map.Seconds(State.LastTick);
  Song.Notes = PairNotes(std::move(State.Notes), Map, Song.Length);
  std::stable_sort(Song.Notes.begin(), Song.Notes.end(),
                   [](const TNote& A, const TNote& B) { return A.Start < B.Start; });
  return Song;
}

TMidiSong LoadMidiFile(const std::string& Path) {
  std::vector<uint8_t> Bytes = ReadFileBytes(Path);
  try {
    // A parse error is thrown again with the path in front, since the parser knows only the bytes.
    return ParseMidiFile(Bytes.data(), Bytes.size());
  } catch (const EMidiError& Error) {
    throw EMidiError(Path + ": " + Error.what());
  }
}
