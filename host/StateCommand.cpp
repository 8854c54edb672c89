// trivane state: shows a saved state, or writes one from parameter settings and switches.
#include <cstdio>
#include <cstring>

#include "host/AtomicFile.h"
#include "host/Commands.h"
#include "host/FileBytes.h"
#include "host/HostError.h"
#include "host/HostFileStream.h"
#include "host/HostSession.h"
#include "host/StateLayout.h"

namespace {

const char Usage[] =
    "usage: trivane state FILE\n"
    "       trivane state -o FILE [-p NAME=VALUE]... [-P NAME=VALUE]... [--invert OSC]... [--am]\n"
    "The first form shows a saved state: its version, every parameter with name, value and\n"
    "value text, and the four switches. The second writes one, starting from a new instance:\n"
    "  -o, --output FILE          state file to write\n"
    "  -p, --set NAME=VALUE       set a parameter, by index or name, to VALUE in its own range\n"
    "  -P, --set-host NAME=VALUE  the same with VALUE on the host scale 0..65536\n"
    "      --invert OSC           invert oscillator OSC (1..3)\n"
    "      --am                   oscillator 3 modulates the amplitude of 1 and 2\n";

// The order is that of the switch bytes in a state, as Show uses one index for both.
const char* const SwitchNames[StateSwitchCount] = {"Osc 1 invert", "Osc 2 invert", "Osc 3 invert",
                                                   "Oscillator 3 = amplitude modulation"};

// Uses the file in two ways: its raw bytes give the fault check and the version, while the values,
// texts and switches come from a new instance that has loaded it.
int Show(const std::string& Path) {
  std::vector<uint8_t> Bytes = ReadFileBytes(Path);
  // Checked before a session is created, so a faulty file never reaches the plugin.
  if (std::string Fault = CheckStateBytes(Bytes); !Fault.empty()) throw EHostError(Path + ": " + Fault);
  THostSession Session;
  Session.LoadState(Path);
  int Version = StateFileVersion(Bytes);
  std::printf("state       %s\n", Path.c_str());
  // A negative version marks a layout that carries no version number.
  if (Version < 0)
    std::printf("version     none (the oldest layout of 11 values)\n");
  else
    std::printf("version     %d\n", Version);
  std::printf("\n%5s  %-30s %6s  %s\n", "index", "name", "value", "text");
  for (const TParamInfo& P : Session.Params()) {
    int Value = StoredParamValue(Session.Plugin(), P.Index);
    // The text is the plugin's own hint for the value; a parameter without one prints as "-".
    std::string Text = ParamValueText(Session.Plugin(), Session.Host(), P.Index, Value);
    std::printf("%5d  %-30s %6d  %s\n", P.Index, P.DisplayName.c_str(), Value, Text.empty() ? "-" : Text.c_str());
  }
  // The switches as the plugin holds them after the load (older layouts keep or clear them).
  std::vector<uint8_t> Saved = Session.SaveState();
  std::printf("\n");
  for (int I = 0; I < StateSwitchCount; I++) {
    // The size test keeps the index inside the buffer; a shorter state shows the switches as off.
    bool On = Saved.size() >= StateSize && Saved[StateSwitchOffset + size_t(I)] != 0;
    std::printf("%-36s %s\n", SwitchNames[I], On ? "on" : "off");
  }
  return 0;
}

struct TWriteOptions {
  std::string Output;
  std::vector<TParamSetting> Settings;
  // One byte per switch: 0 to 2 invert oscillators 1 to 3, and 3 is the amplitude modulation.
  uint8_t Switches[StateSwitchCount] = {};
};

// Lets a new instance produce the state, so that parameters not named keep the plugin's initial
// values, then patches the switches into the saved bytes.
int Write(const TWriteOptions& O) {
  THostSession Session;
  Session.ApplySettings(O.Settings);
  std::vector<uint8_t> State = Session.SaveState();
  // The switches are written at a fixed offset, which is right only for a state of exactly this
  // size.
  if (State.size() != StateSize)
    throw EHostError("the plugin saved " + std::to_string(State.size()) + " bytes, not a state of " +
                     std::to_string(StateSize));
  // All the switch bytes are replaced, so a switch not asked for is written as 0 whatever the
  // instance had.
  std::memcpy(State.data() + StateSwitchOffset, O.Switches, StateSwitchCount);
  TAtomicFile File(O.Output);
  THostFileStream Stream(File.Descriptor());
  uint32_t Done = 0;
  // A short write counts as a failure too, even when the call itself reports success.
  if (Stream.Write(State.data(), uint32_t(State.size()), &Done) != hrOk || Done != State.size())
    throw EHostError("cannot write " + O.Output);
  // Reached only once the whole state is written; an error above throws past it.
  File.Commit();
  std::printf("wrote %s\n", O.Output.c_str());
  return 0;
}

// Gathers the options first and picks the form afterwards, so their order on the command line does
// not matter, except among -p and -P, which apply as given.
int Run(TCommandLine& Line) {
  TWriteOptions O;
  std::string Input;
  bool AnySwitch = false;
  while (!Line.Done()) {
    std::string A = Line.Take();
    if (A == "-o" || A == "--output") {
      O.Output = Line.Value(A);
    } else if (A == "-p" || A == "--set") {
      O.Settings.push_back(ParseParamSetting(Line.Value(A), false));
    } else if (A == "-P" || A == "--set-host") {
      O.Settings.push_back(ParseParamSetting(Line.Value(A), true));
    } else if (A == "--invert") {
      // Oscillators are numbered from 1 and bytes from 0, so "--invert 2" sets byte 1.
      O.Switches[Line.IntValue(A, 1, 3) - 1] = 1;
      AnySwitch = true;
    } else if (A == "--am") {
      O.Switches[3] = 1;
      AnySwitch = true;
    } else if (IsOption(A)) {
      throw EUsageError("unknown option " + A);
    } else if (Input.empty()) {
      Input = A;
    } else {
      throw EUsageError("more than one state file given");
    }
  }
  // Any writing option selects the second form, even without -o, so that "-p" alone gets the
  // message about the missing output instead of the one about a missing state file.
  bool Writing = !O.Output.empty() || !O.Settings.empty() || AnySwitch;
  if (Writing && !Input.empty()) throw EUsageError("give either a state file to show or -o FILE to write one");
  if (Writing && O.Output.empty()) throw EUsageError("-o FILE is needed to write a state");
  if (!Writing && Input.empty()) throw EUsageError("no state file given");
  // The checks above leave exactly one case for each form: an output without an input, or an input
  // alone.
  return Writing ? Write(O) : Show(Input);
}

}  // namespace

extern const TCommand StateCommand = {"state", "show a saved state, or write one", Usage, Run, true};
