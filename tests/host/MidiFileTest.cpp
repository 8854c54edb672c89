/*
 * Builds MIDI files byte by byte and checks the notes and times the parser makes of them, or the
 * error it raises. Small helpers assemble header, tracks and file, and two of them can state a
 * false length so that damaged files are easy to make. The valid cases cover timing and note
 * pairing, a table covers one defect at a time, and the last test cuts and damages a good file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "host/MidiFile.h"

namespace {

using TBytes = std::vector<uint8_t>;

void Append(TBytes& To, const TBytes& What) { To.insert(To.end(), What.begin(), What.end()); }

// Most significant byte first, as MIDI chunk lengths are stored.
TBytes Be32(uint32_t V) { return {uint8_t(V >> 24), uint8_t(V >> 16), uint8_t(V >> 8), uint8_t(V)}; }

// Length is the size the header claims; six bytes of content are written whatever it says.
TBytes Header(int Format, int Tracks, int Division, uint32_t Length = 6) {
  TBytes H = {'M', 'T', 'h', 'd'};
  Append(H, Be32(Length));
  Append(H, {uint8_t(Format >> 8), uint8_t(Format), uint8_t(Tracks >> 8), uint8_t(Tracks),
             uint8_t(Division >> 8), uint8_t(Division)});
  return H;
}

// LengthCorrection is added to the true size, so a track can claim more bytes than it has.
TBytes Track(const TBytes& Events, int LengthCorrection = 0) {
  TBytes T = {'M', 'T', 'r', 'k'};
  Append(T, Be32(uint32_t(int(Events.size()) + LengthCorrection)));
  Append(T, Events);
  return T;
}

TBytes File(const std::vector<TBytes>& Parts) {
  TBytes F;
  for (const TBytes& P : Parts) Append(F, P);
  return F;
}

// Delta time 0 followed by the end-of-track meta event with no data.
const TBytes EndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

TMidiSong Parse(const TBytes& Bytes) { return ParseMidiFile(Bytes.data(), Bytes.size()); }

}  // namespace

TEST(MidiFile, Format0WithRunningStatusAndVelocityZeroOff) {
  // 480 ticks a quarter at the default 120 beats a minute: 480 ticks = 0.5 s.
  TBytes Events = {0x00, 0x90, 60, 100,  // on C4
                   0x00, 64, 90,         // running status: on E4
                   0x83, 0x60, 60, 0,    // 480 ticks later: C4 off by velocity 0
                   0x00, 0x80, 64, 0x40, // E4 off by note-off
                   0x00, 0xF0, 0x03, 0x7E, 0x00, 0xF7,  // sysex, skipped
                   0x00, 0xFF, 0x01, 0x02, 'h', 'i'};   // text meta, skipped
  Append(Events, EndOfTrack);
  // The delta bytes 0x83 0x60 decode to 3 x 128 + 96 = 480 ticks. E4 is released at delta 0 after
  // that, so both notes end at 0.5 s.
  TMidiSong Song = Parse(File({Header(0, 1, 480), Track(Events)}));
  ASSERT_EQ(Song.Notes.size(), 2u);
  EXPECT_EQ(Song.Notes[0].Key, 60);
  EXPECT_EQ(Song.Notes[0].Velocity, 100);
  EXPECT_DOUBLE_EQ(Song.Notes[0].Start, 0.0);
  EXPECT_DOUBLE_EQ(Song.Notes[0].End, 0.5);
  EXPECT_EQ(Song.Notes[1].Key, 64);
  EXPECT_DOUBLE_EQ(Song.Notes[1].End, 0.5);
  EXPECT_DOUBLE_EQ(Song.Length, 0.5);
}

TEST(MidiFile, Format1TempoChangesInTheFirstTrackTimeTheOthers) {
  // Track 1: 120 bpm, after one quarter 60 bpm (1 000 000 us a quarter).
  TBytes Tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                  0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
  Append(Tempo, EndOfTrack);
  // Track 2: a note from tick 0 to tick 192 (two quarters at 96 ticks a quarter).
  TBytes Notes = {0x00, 0x91, 72, 64, 0x81, 0x40, 0x81, 72, 0};
  Append(Notes, EndOfTrack);
  TMidiSong Song = Parse(File({Header(1, 2, 96), Track(Tempo), Track(Notes)}));
  ASSERT_EQ(Song.Notes.size(), 1u);
  EXPECT_EQ(Song.TrackCount, 2);
  // The delta bytes 0x81 0x40 make 192 ticks. The first 96 run at 0.5 s a quarter and the next 96
  // at 1 s, giving 1.5 s.
  EXPECT_DOUBLE_EQ(Song.Notes[0].End, 0.5 + 1.0);
}

TEST(MidiFile, HeldNotesEndWithTheSongAndRepeatedKeysPairOldestFirst) {
  TBytes Events = {0x00, 0x90, 60, 10,  0x60, 0x90, 60, 20,  // two overlapping C4
                   0x60, 0x80, 60, 0,   0x60, 0x90, 62, 30,  // first C4 ends; D4 starts
                   0x60, 0xFF, 0x2F, 0x00};
  // The second C4 starts at tick 96, one note-off comes at 192, D4 starts at 288 and the track
  // ends at 384. The note-off goes to the older C4, with velocity 10; the other two last until
  // tick 384, or 2 s.
  TMidiSong Song = Parse(File({Header(0, 1, 96), Track(Events)}));
  ASSERT_EQ(Song.Notes.size(), 3u);
  EXPECT_EQ(Song.Notes[0].Velocity, 10);
  EXPECT_DOUBLE_EQ(Song.Notes[0].End, 2 * 0.5);  // 192 ticks
  EXPECT_DOUBLE_EQ(Song.Notes[1].End, Song.Length);
  EXPECT_DOUBLE_EQ(Song.Notes[2].End, Song.Length);
  EXPECT_DOUBLE_EQ(Song.Length, 4 * 0.5);
}

TEST(MidiFile, SmpteDivisionCountsFramesAndTicks) {
  // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
  TBytes Events = {0x00, 0x90, 60, 100, 0x87, 0x68, 0x80, 60, 0};  // off after 1000 ticks
  Append(Events, EndOfTrack);
  // The high byte holds the negative frame rate. Its set top bit is what tells this form from
  // ticks per quarter.
  int Division = (uint8_t(-25) << 8) | 40;
  TMidiSong Song = Parse(File({Header(0, 1, Division), Track(Events)}));
  ASSERT_EQ(Song.Notes.size(), 1u);
  EXPECT_NEAR(Song.Notes[0].End, 1.0, 1e-12);
}

TEST(MidiFile, UnknownChunksAreSkipped) {
  // Its length field says 2, so the parser must step over two bytes to reach the track. The
  // header's count of 1 does not include this chunk.
  TBytes Alien = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 0xAA, 0xBB};
  TBytes Events = {0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0};
  Append(Events, EndOfTrack);
  EXPECT_EQ(Parse(File({Header(0, 1, 96), Alien, Track(Events)})).Notes.size(), 1u);
}

struct TBadFile {
  const char* Case;
  TBytes Bytes;
  const char* Message;
};

// GoogleTest finds this by name and prints the case's name instead of its raw bytes.
void PrintTo(const TBadFile& Bad, std::ostream* Out) { *Out << Bad.Case; }

class MidiFileErrors : public testing::TestWithParam<TBadFile> {};

TEST_P(MidiFileErrors, NameWhatIsWrong) {
  const TBadFile& Bad = GetParam();
  try {
    Parse(Bad.Bytes);
    FAIL() << "parsed " << Bad.Case;
  } catch (const EMidiError& Error) {
    // Looks for part of the message, so the wording around it may change.
    EXPECT_NE(std::string(Error.what()).find(Bad.Message), std::string::npos) << Error.what();
  }
}

// A sound track for the cases whose defect is in the header or the track count, so nothing else
// can cause the error.
const TBytes GoodTrack = Track({0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});

// Each entry pairs one defect with the text its error must contain. In the sysex case the length
// bytes 0x8F 0xFF 0xFF 0x7F decode to 33554431, far past the track. In the case after a meta
// event, the data byte 61 fails because the meta event has cancelled the running status.
INSTANTIATE_TEST_SUITE_P(
    Table, MidiFileErrors,
    testing::Values(
        TBadFile{"empty", {}, "not a Standard MIDI File"},
        TBadFile{"wave file", File({{'R', 'I', 'F', 'F'}, Be32(100), {'W', 'A', 'V', 'E', 0, 0}}),
                 "not a Standard MIDI File"},
        TBadFile{"header longer than file", Header(0, 1, 96, 200), "truncated header"},
        TBadFile{"format 2", File({Header(2, 1, 96), GoodTrack}), "format 2"},
        TBadFile{"format 7", File({Header(7, 1, 96), GoodTrack}), "unknown format 7"},
        TBadFile{"zero division", File({Header(0, 1, 0), GoodTrack}), "invalid time division"},
        TBadFile{"track length past the end", File({Header(0, 1, 96), Track({0x00, 0x90, 60}, 50)}),
                 "truncated track 1"},
        TBadFile{"second track missing", File({Header(1, 2, 96), GoodTrack}), "truncated track 2"},
        TBadFile{"event cut in the middle", File({Header(0, 1, 96), Track({0x00, 0x90, 60})}),
                 "truncated track 1"},
        TBadFile{"delta time cut", File({Header(0, 1, 96), Track({0x81})}), "truncated track 1"},
        TBadFile{"five-byte quantity", File({Header(0, 1, 96), Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})}),
                 "variable-length quantity longer than 4 bytes in track 1"},
        TBadFile{"running status first", File({Header(0, 1, 96), Track({0x00, 60, 100})}),
                 "running status with no status byte in track 1"},
        TBadFile{"running status after meta",
                 File({Header(0, 1, 96), Track({0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x00, 0x00, 61, 1})}),
                 "running status with no status byte"},
        TBadFile{"meta length past the track",
                 File({Header(0, 1, 96), Track({0x00, 0xFF, 0x01, 0x7F, 'a'})}), "truncated track 1"},
        TBadFile{"sysex length past the track",
                 File({Header(0, 1, 96), Track({0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0x7F})}), "truncated track 1"},
        TBadFile{"status where data belongs", File({Header(0, 1, 96), Track({0x00, 0x90, 0x90, 1})}),
                 "status byte where a data byte belongs"}),
    [](const testing::TestParamInfo<TBadFile>& Info) {
      std::string Name = Info.param.Case;
      // Test names may hold only letters, digits and underscores, so "wave file" becomes
      // wave_file. Two case names that differ only in punctuation would collide.
      for (char& C : Name)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
      return Name;
    });

TEST(MidiFile, LoadNamesTheFile) {
  try {
    // A file that cannot be opened must raise an error carrying its path, which the parser working
    // on bytes does not know.
    LoadMidiFile("/nonexistent/song.mid");
    FAIL();
  } catch (const EHostError& Error) {
    EXPECT_NE(std::string(Error.what()).find("/nonexistent/song.mid"), std::string::npos);
  }
}

TEST(MidiFile, EveryCutIsAnErrorAndNoDamageReadsOutside) {
  TBytes Tempo = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0, 0x02, 0x7E, 0xF7};
  Append(Tempo, EndOfTrack);
  // Mixes running status, a two-byte delta, a velocity-zero release and a program change with its
  // single data byte, so cuts and damage reach many paths of the parser.
  TBytes Notes = {0x00, 0x90, 60, 100, 0x00, 64, 90, 0x83, 0x60, 60, 0, 0x00, 0x80, 64, 0x40, 0x00, 0xC0, 5};
  Append(Notes, EndOfTrack);
  TBytes Whole = File({Header(1, 2, 480), Track(Tempo), Track(Notes)});
  // Makes sure the undamaged file parses, since otherwise the errors below would prove nothing.
  ASSERT_EQ(Parse(Whole).Notes.size(), 2u);
  // The last chunk's length reaches the end, so every shorter prefix is damaged.
  for (size_t Size = 0; Size < Whole.size(); Size++) {
    TBytes Cut(Whole.begin(), Whole.begin() + long(Size));
    EXPECT_THROW(Parse(Cut), EMidiError) << Size;
  }
  // Damaged bytes give a sound song or an EMidiError, never anything else (and, under the
  // sanitizers, no read outside the buffer).
  uint32_t Seed = 12345;
  // The seed is fixed and unsigned arithmetic wraps, so a failing round comes back on the next
  // run.
  for (int Round = 0; Round < 3000; Round++) {
    TBytes Damaged = Whole;
    for (int Flip = 0; Flip < 3; Flip++) {
      Seed = Seed * 1664525u + 1013904223u;
      // Position and new value come from different shifts of the seed. A round may hit one byte
      // twice or write the value already there, so some files stay nearly intact.
      Damaged[(Seed >> 8) % Damaged.size()] = uint8_t(Seed >> 24);
    }
    try {
      // An exception of another type is not caught below and fails the test.
      TMidiSong Song = Parse(Damaged);
      for (const TNote& N : Song.Notes) {
        ASSERT_LE(N.Start, N.End);
        ASSERT_LE(N.End, Song.Length);
        // Velocity 0 means note-off, so a note carrying it would show a release taken for a start.
        ASSERT_TRUE(N.Key >= 0 && N.Key < 128 && N.Velocity > 0 && N.Velocity < 128);
      }
    } catch (const EMidiError&) {
    }
  }
}
