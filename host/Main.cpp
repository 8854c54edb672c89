/*
 * Hands the command line to RunTrivane and returns its exit code.
 */
#include "host/Commands.h"

int main(int Count, char** Arguments) { return RunTrivane(Count, Arguments); }
