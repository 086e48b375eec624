// Fuzz harness: symedit's command line, as a running instance receives it
// from a second start. The bytes are the arguments, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "symedit/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back().push_back(static_cast<char>(data[i]));
  }
  symedit::CommandLineOptions options;
  symedit::ParseCommandLine(arguments, options, [](const std::string&) {});
  return 0;
}
