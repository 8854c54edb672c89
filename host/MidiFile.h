// Reader of Standard MIDI Files (formats 0 and 1): the notes of every track and channel with
// their times after the tempo map. Everything but note-on and note-off is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/HostError.h"
#include "host/Note.h"

// What is wrong with a file, e.g. "not a Standard MIDI File" or "truncated track 2".
class EMidiError : public EHostError {
 public:
  using EHostError::EHostError;
};

struct TMidiSong {
  int Format = 0;
  int TrackCount = 0;
  std::vector<TNote> Notes;  // by start time
  double Length = 0;         // seconds up to the last event of any track
};

// Parses the file's bytes; never reads outside them. Throws EMidiError.
TMidiSong ParseMidiFile(const uint8_t* Data, size_t Size);
// Reads and parses a file; the message of any error names the file.
TMidiSong LoadMidiFile(const std::string& Path);
