// trivane info: the plugin's information record and every parameter as the host sees it.
#include <cstdio>

#include "host/Commands.h"
#include "host/HostError.h"
#include "host/HostSession.h"

namespace {

const char Usage[] =
    "usage: trivane info [-m]\n"
    "Shows the plugin's information record (names, flags, parameter count) and every parameter\n"
    "with its name, range, value and value text.\n"
    "  -m, --messages   also list what the plugin sent the host while it was created\n";

// The record's names may be null, which printf's %s must not be given.
const char* Text(const char* S) { return S ? S : "(none)"; }

void PrintParams(THostSession& Session) {
  std::printf("\n%5s  %-30s %12s %6s  %s\n", "index", "name", "range", "value", "text");
  for (const TParamInfo& P : Session.Params()) {
    // The text is requested for this same value, so the two columns describe one reading.
    int Value = StoredParamValue(Session.Plugin(), P.Index);
    std::string Shown = ParamValueText(Session.Plugin(), Session.Host(), P.Index, Value);
    // Joining the limits first lets the column be aligned as a whole: 0 and 128 become "0..128".
    std::string Range = std::to_string(P.Min) + ".." + std::to_string(P.Max);
    std::printf("%5d  %-30s %12s %6d  %s\n", P.Index, P.DisplayName.c_str(), Range.c_str(), Value,
                Shown.empty() ? "-" : Shown.c_str());
  }
}

// The host's log as it stood before the parameters were probed.
void PrintLog(const std::vector<THostMessage>& Messages, const std::vector<THostHint>& Hints,
              const std::vector<THostParamNotice>& Notices) {
  // The three lists are printed one after another, each in its own order, so the output does not
  // show how messages, hints and parameter changes were interleaved.
  std::printf("\nmessages from the plugin\n");
  for (const THostMessage& M : Messages)
    std::printf("  message %d  index %lld  value %lld (0x%llX)%s%s\n", M.Message, (long long)M.Index,
                (long long)M.Value, (unsigned long long)M.Value,
                M.Text.empty() ? "" : "  text ", M.Text.c_str());
  for (const THostHint& H : Hints) std::printf("  hint \"%s\"\n", H.Text.c_str());
  for (const THostParamNotice& N : Notices) std::printf("  parameter %d changed to %d\n", N.Index, N.Value);
}

// The arguments are read to the end before the session is created, so a wrong option is reported
// without loading the plugin.
int Run(TCommandLine& Line) {
  bool ShowMessages = false;
  while (!Line.Done()) {
    std::string A = Line.Take();
    if (A == "-m" || A == "--messages")
      ShowMessages = true;
    else
      throw EUsageError("unexpected argument " + A);
  }
  THostSession Session;
  // These are copies, taken right after the instance was created. PrintParams calls into the
  // plugin and may add entries to the host's lists, which would then mix with those from creation.
  std::vector<THostMessage> Messages = Session.Host().Messages();
  std::vector<THostHint> Hints = Session.Host().Hints();
  std::vector<THostParamNotice> Notices = Session.Host().ParamNotices();
  const TZerfaPlugInfo& Info = Session.Info();
  // The session above was created without a path, so the default path is the one it loaded from.
  std::printf("plugin      %s\n", DefaultPluginPath().c_str());
  std::printf("long name   %s\n", Text(Info.LongName));
  std::printf("short name  %s\n", Text(Info.ShortName));
  std::printf("SDK version %d\n", Info.SDKVersion);
  std::printf("flags       0x%08X\n", Info.Flags);
  std::printf("parameters  %d\n", Info.NumParams);
  // The parameter table comes before the messages in the output, although the messages were
  // collected first.
  PrintParams(Session);
  if (ShowMessages) PrintLog(Messages, Hints, Notices);
  return 0;
}

}  // namespace

// A const object at namespace scope is local to its file by default; extern makes this one visible
// to the rest of the program.
extern const TCommand InfoCommand = {"info", "show the plugin's information record and parameters", Usage, Run,
                                     true};
