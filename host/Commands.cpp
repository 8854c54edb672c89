/*
 * Finds the subcommand named by the first argument in a fixed table, runs it with the remaining
 * arguments and turns its outcome into an exit code. Errors travel as exceptions from Run to
 * RunTrivane, which prints them under the command's name. The same table feeds the overview and
 * the help text.
 */
#include "host/Commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/HostError.h"

// A const object at namespace scope has internal linkage by default, so the definitions in the
// command files carry extern as well; without it the table could not link to them.
extern const TCommand RenderCommand, InfoCommand, StateCommand;
extern const TCommand DrawTestCommand;
extern const TCommand FontsCommand;

namespace {

// One line per command.
const TCommand* const CommandTable[] = {
    &RenderCommand,
    &InfoCommand,
    &StateCommand,
    &DrawTestCommand,
    &FontsCommand,
};

void PrintOverview(FILE* To) {
  std::fprintf(To, "usage: trivane COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const TCommand* Command : CommandTable) std::fprintf(To, "  %-10s %s\n", Command->Name, Command->Summary);
  std::fprintf(To, "\n'trivane help COMMAND' shows the options of a command.\n");
}

// Names must match exactly, including case; nullptr means that no entry has the name.
const TCommand* FindCommand(const char* Name) {
  for (const TCommand* Command : CommandTable)
    if (std::strcmp(Command->Name, Name) == 0) return Command;
  return nullptr;
}

// Help that was asked for goes to stdout with exit code 0. An unknown name gets the overview on
// stderr and 2, the same code as a usage error. Arguments after the name are ignored.
int Help(int Count, char** Arguments) {
  const TCommand* Command = Count > 2 ? FindCommand(Arguments[2]) : nullptr;
  if (Count > 2 && !Command) {
    std::fprintf(stderr, "trivane: unknown command \"%s\"\n\n", Arguments[2]);
    PrintOverview(stderr);
    return 2;
  }
  if (Command)
    std::fputs(Command->Usage, stdout);
  else
    PrintOverview(stdout);
  return 0;
}

}  // namespace

int RunTrivane(int Count, char** Arguments) {
  if (Count < 2) {
    PrintOverview(stderr);
    return 2;
  }
  if (std::strcmp(Arguments[1], "help") == 0 || std::strcmp(Arguments[1], "--help") == 0) return Help(Count, Arguments);
  const TCommand* Command = FindCommand(Arguments[1]);
  if (!Command) {
    std::fprintf(stderr, "trivane: unknown command \"%s\"\n\n", Arguments[1]);
    PrintOverview(stderr);
    return 2;
  }
  // The final 0 keeps a TRIVANE_BACKEND that the user has already set. This must happen before
  // Run, where the command starts to use the graphics code.
  if (Command->Headless) setenv("TRIVANE_BACKEND", "headless", 0);
  // Count is at least 2 here, so the range is valid and is empty when nothing follows the command
  // name.
  TCommandLine Line(std::vector<std::string>(Arguments + 2, Arguments + Count));
  try {
    // The EUsageError handler has to stay ahead of the general one, which would otherwise catch it
    // first and return 1 without the usage text.
    return Command->Run(Line);
  } catch (const EUsageError& Error) {
    std::fprintf(stderr, "trivane %s: %s\n\n%s", Command->Name, Error.what(), Command->Usage);
    return 2;
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "trivane %s: %s\n", Command->Name, Error.what());
    return 1;
  }
}
