// The built-in phrase that `trivane render` plays when it is given no MIDI file: five bars of
// chords, bass and melody, with a patch that shows the three oscillators and their stereo.
#pragma once

#include <vector>

#include "host/Note.h"

struct TPatchValue {
  int Index;
  int Value;  // in the parameter's own range
};

std::vector<TNote> DemoNotes();
std::vector<TPatchValue> DemoPatch();
// Seconds from the start to the end of the last demo note.
double DemoLength();
