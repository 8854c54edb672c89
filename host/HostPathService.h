// The object the host hands out for message 71: where the host keeps its program and its
// user data. The plugin only keeps the pointer.
#pragma once

#include <string>

class THostPathService {
 public:
  THostPathService(std::string ProgramFolder, std::string UserFolder)
      : FProgramFolder(std::move(ProgramFolder)), FUserFolder(std::move(UserFolder)) {}
  // Folders end with "/".
  const std::string& ProgramFolder() const { return FProgramFolder; }
  const std::string& UserFolder() const { return FUserFolder; }

 private:
  std::string FProgramFolder;
  std::string FUserFolder;
};

// The folder of the running executable, ending with "/".
std::string ExecutableFolder();
// The host's folder for user data ($XDG_DATA_HOME/trivane/ or ~/.local/share/trivane/).
std::string UserDataFolder();
