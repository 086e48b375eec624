// Fuzz harness: a command line handed over to a running symedit, as text:
// split into its words, then parsed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "symedit/CommandLine.h"
#include "symedit/Program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  symedit::CommandLineOptions options;
  symedit::ParseCommandLine(symedit::SplitCommandLine(text), options, [](const std::string&) {});
  return 0;
}
