/*
 * Stores positive sample rates; zero, negatives and NaN leave the previous one.
 */
#include "plugin/AudioRenderer.h"

void TAudioRenderer::SetSampleRate(double SampleRate) {
  if (SampleRate > 0) FSampleRate = SampleRate;
}
