// TParamRegistry: for each parameter index, the editor control bound to it (which supplies the
// parameter's range, name and default and shows its value) and, for some, a read-out label.
// The editor form binds its controls here; until it does, the standard table stands in.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t ParamCount = 21;

// What the instance needs of a control bound to a parameter.
class TParamControl {
public:
  virtual int32_t Min() const = 0;
  virtual int32_t Max() const = 0;
  virtual int32_t DefaultValue() const = 0;
  // The control's long hint, which is the parameter's name ("^b^aOsc 1 panning").
  virtual std::string Name() const = 0;
  // Shows Value without raising a change event.
  virtual void ShowValue(int32_t Value) = 0;

protected:
  ~TParamControl() = default;
};

// A label that shows a parameter's read-out.
class TParamLabel {
public:
  virtual void ShowCaption(const std::string& Caption) = 0;

protected:
  ~TParamLabel() = default;
};

class TParamRegistry {
public:
  // Out-of-range indices are ignored; a null control unbinds.
  void Bind(int32_t Index, TParamControl* Control);
  void BindLabel(int32_t Index, TParamLabel* Label);

  TParamControl* Control(int32_t Index) const;
  TParamLabel* Label(int32_t Index) const;
  // Range, default and name of a parameter; 0 and "" for an unbound or unknown index.
  int32_t Min(int32_t Index) const;
  int32_t Max(int32_t Index) const;
  int32_t DefaultValue(int32_t Index) const;
  std::string Name(int32_t Index) const;

private:
  TParamControl* FControls[ParamCount] = {};
  TParamLabel* FLabels[ParamCount] = {};
};
