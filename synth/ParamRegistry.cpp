/*
 * Looks up controls and labels by parameter index, with one range check guarding both arrays. The
 * registry holds plain pointers and deletes none, so a bound object must outlive its binding.
 */
#include "synth/ParamRegistry.h"

namespace {
bool Valid(int32_t Index) { return Index >= 0 && Index < ParamCount; }
}  // namespace

void TParamRegistry::Bind(int32_t Index, TParamControl* Control) {
  if (Valid(Index)) FControls[Index] = Control;
}

void TParamRegistry::BindLabel(int32_t Index, TParamLabel* Label) {
  if (Valid(Index)) FLabels[Index] = Label;
}

TParamControl* TParamRegistry::Control(int32_t Index) const { return Valid(Index) ? FControls[Index] : nullptr; }
TParamLabel* TParamRegistry::Label(int32_t Index) const { return Valid(Index) ? FLabels[Index] : nullptr; }

int32_t TParamRegistry::Min(int32_t Index) const {
  const TParamControl* C = Control(Index);
  // Null stands for an unknown index as well as an unbound one, so this one test covers both.
  return C ? C->Min() : 0;
}

int32_t TParamRegistry::Max(int32_t Index) const {
  const TParamControl* C = Control(Index);
  return C ? C->Max() : 0;
}

int32_t TParamRegistry::DefaultValue(int32_t Index) const {
  const TParamControl* C = Control(Index);
  return C ? C->DefaultValue() : 0;
}

std::string TParamRegistry::Name(int32_t Index) const {
  const TParamControl* C = Control(Index);
  return C ? C->Name() : std::string();
}
