// The parameter table that stands in for the editor's bound controls until the editor form
// binds its own: ranges, defaults and names of the 21 parameters. Showing a value does nothing,
// as there is no control to show it on.
#pragma once

#include "synth/ParamRegistry.h"

class TStandardParam final : public TParamControl {
public:
  TStandardParam(int32_t AMin, int32_t AMax, int32_t ADefault, const char* AName)
      : FMin(AMin), FMax(AMax), FDefault(ADefault), FName(AName) {}
  int32_t Min() const override { return FMin; }
  int32_t Max() const override { return FMax; }
  int32_t DefaultValue() const override { return FDefault; }
  std::string Name() const override { return FName; }
  void ShowValue(int32_t) override {}

private:
  int32_t FMin, FMax, FDefault;
  const char* FName;
};

// Binds the standard table to every index of Registry.
void BindStandardParams(TParamRegistry& Registry);
