// TAudioRenderer: the sample rate an instance renders at (44100 until the host sets one).
// User-interface thread only.
#pragma once

class TAudioRenderer {
public:
  explicit TAudioRenderer(double SampleRate) { SetSampleRate(SampleRate); }

  // Samples per second.
  double SampleRate() const { return FSampleRate; }
  // Rates of 0 or less are ignored: nothing can be rendered at them.
  void SetSampleRate(double SampleRate);

private:
  double FSampleRate = 44100;
};
