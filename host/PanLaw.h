// The host's panning helper: a constant-power law, so a sound keeps its loudness across the field.
#pragma once

// Pan -1 (left) .. +1 (right), values outside are limited; Left² + Right² = Volume².
void ConstantPowerPan(float Pan, float Volume, float& Left, float& Right);
