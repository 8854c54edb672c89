// Processor count and the frame interval that animations run at.
#pragma once

#include <cstdint>

// The number of processors (at least 1), read once.
int32_t ProcessorCount();

// Interval in milliseconds for Frames + 1 display frames. A positive result is synchronised to
// desktop composition; a negative one (its magnitude) is a plain timer period.
int32_t FrameInterval(int32_t Frames);

// The rule behind FrameInterval, from explicit inputs: the composition refresh rate
// (RateNumerator / RateDenominator Hz; 0 when composition is off or gives no timing) and the
// display mode's refresh frequency in Hz (0 when unknown).
int32_t FrameIntervalFor(int32_t Frames, uint32_t RateNumerator, uint32_t RateDenominator,
                         int32_t RefreshHz);
