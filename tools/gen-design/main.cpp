// gen-design: writes a synthetic design file of a given size.
//   gen-design [-c components] [-d depth] [-b buses] [-v] [-p] output
// The output may name a folder; the design then goes to its "design.json".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gendesign/synthetic.h"
#include "port/fatal_guard.h"
#include "port/textfile.h"

namespace {

// Returns 2 so that main can pass it on directly, which keeps wrong usage apart from a failed
// write, 1.
int Usage() {
  std::fprintf(stderr,
               "usage: gen-design [-c components] [-d depth] [-b buses] [-v] [-p] output\n"
               "  -c  components in the whole design (default 1000)\n"
               "  -d  levels of blocks below the testbench (default 2)\n"
               "  -b  4-bit buses per block (default 1)\n"
               "  -v  for the VHDL-AMS netlister: typed pins, symbol extensions, VHDL models\n"
               "  -p  indent the file\n"
               "  output  a file, or a folder that receives design.json\n");
  return 2;
}

// Accepts decimal numbers up to 100000000 and leaves value untouched otherwise. strtoull would
// turn "-1" into a huge number, hence the test for the sign; an overflow yields its largest value
// and falls to the limit. "12x" fails because end stops at the x.
bool Number(const char* text, std::size_t& value) {
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (!*text || *end || text[0] == '-' || v > 100000000ull) return false;
  value = static_cast<std::size_t>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  port::GuardFileWrites();
  gendesign::Options options;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Stays null for flags without a number and for the output name.
    std::size_t* target = nullptr;
    if (arg == "-c") target = &options.components;
    else if (arg == "-d") target = &options.depth;
    else if (arg == "-b") target = &options.buses;
    else if (arg == "-p") options.pretty = true;
    else if (arg == "-v") options.vhdl = true;
    else if (!arg.empty() && arg[0] != '-' && output.empty()) output = arg;
    else return Usage();
    // The bounds test comes first, so a trailing "-c" never reads past the arguments; ++i consumes
    // the value.
    if (target && (i + 1 >= argc || !Number(argv[++i], *target))) return Usage();
  }
  // Zero buses or levels are allowed, zero components are not.
  if (output.empty() || options.components == 0 || options.depth > 1000) return Usage();
  std::error_code ec;
  // With the error code a path that does not exist yet counts as no folder instead of throwing.
  if (std::filesystem::is_directory(output, ec)) output += "/design.json";
  port::AtomicFile file(output);
  // If opening failed, nothing is generated and the check of Commit below handles the outcome.
  if (file.IsOpen()) gendesign::WriteDesign(options, file.Out());
  if (!file.Commit()) {
    std::fprintf(stderr, "gen-design: cannot write %s: %s\n", output.c_str(), file.Error().c_str());
    return 1;
  }
  std::printf("gen-design: wrote %s\n", output.c_str());
  return 0;
}
