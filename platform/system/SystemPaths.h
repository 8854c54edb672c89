// Where this library and the program live.
#pragma once

#include <string>

// The file of libtrivane_system.so, and its folder (no trailing '/').
std::string SystemLibraryPath();
std::string SystemLibraryFolder();
// The program's executable file.
std::string ExecutablePath();
