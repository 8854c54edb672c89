// The value texts an instance shows as hints while a parameter changes.
#pragma once

#include <cstdint>
#include <string>

// round(A / B x 100) and "%"; "0%" when B is 0.
std::string PercentText(int32_t A, int32_t B);
// A in -64..64: "Centered", or "<r>% left" / "<r>% right" with r = round(|A| / 64 x 100).
std::string PanText(int32_t A);
// Units of NotifyPitch.
enum TPitchUnit : int32_t { puSemitone = 0, puCent = 1, puHertz = 2 };
// "+12 semitones", "-1 semitone", "+0 cent", "+440 Hz".
std::string PitchText(int32_t A, int32_t Unit);
