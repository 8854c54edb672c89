// One note to play: times in seconds from the start of the song.
#pragma once

struct TNote {
  double Start;
  double End;
  int Key;       // MIDI note number; 72 is C5 (523.25 Hz)
  int Velocity;  // 1..127
};
