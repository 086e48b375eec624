// gen-sheet: writes a synthetic schematic project in the ASCII format.
//   gen-sheet [-n objects] [-oat] folder
// The folder receives sch/gen.1 (one sheet) and sym/ (the symbols it places);
// with -oat also wir/gen.1 and the PCB data file pcb/gen.oat.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "synthetic_sheet.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: gen-sheet [-n objects] [-oat] folder\n"
               "  -n  objects on the sheet (default 1000)\n"
               "  -oat  also wir/gen.1 and pcb/gen.oat, a pin entry per instance pin\n"
               "  folder  receives sch/gen.1 and sym/gen_and2.1, sym/gen_buf.1\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t objects = 1000;
  std::string folder;
  bool pcbData = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-n" && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long long n = std::strtoull(argv[++i], &end, 10);
      if (*argv[i] == '\0' || *end != '\0' || argv[i][0] == '-' || n > 100000000ull) return Usage();
      objects = static_cast<std::size_t>(n);
    } else if (arg == "-oat") {
      pcbData = true;
    } else if (!arg.empty() && arg[0] != '-' && folder.empty()) {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();
  std::string error;
  if (!gensheet::WriteProject(folder, objects, error, pcbData)) {
    std::fprintf(stderr, "gen-sheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
