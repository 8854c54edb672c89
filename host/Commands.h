// The subcommands of the trivane program. Each lives in its own file and adds one line to the
// table in Commands.cpp.
#pragma once

#include "host/CommandLine.h"

struct TCommand {
  const char* Name;
  const char* Summary;  // one line for the overview
  const char* Usage;    // the full usage text, ending with a newline
  // Runs with the arguments after the command name; returns the exit code. EUsageError makes
  // the program print Usage and exit with 2, EHostError prints the message and exits with 1.
  int (*Run)(TCommandLine& Arguments);
  // The command shows no window: the window system runs headless unless TRIVANE_BACKEND says.
  bool Headless;
};

// The program: trivane COMMAND ARGUMENTS...
int RunTrivane(int Count, char** Arguments);
