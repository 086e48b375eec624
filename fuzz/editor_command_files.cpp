// Fuzz harness: the editor's command and toolbar files. Any bytes must end in
// records and error lines; nothing may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "editor_gui/CommandFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> errors;
  std::istringstream commands(text);
  bsc::ReadCommandFile(commands, "commands.txt", errors);
  std::istringstream toolbars(text);
  bsc::ReadToolbarFile(toolbars, "toolbars.txt", errors);
  return 0;
}
