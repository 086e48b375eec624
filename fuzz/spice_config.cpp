// Fuzz harness: simwire's configuration file and the post-processing pass it
// steers. The input holds sections (see fuzz_files.h): "config" is the
// configuration file, "switches" holds switch words such as -h or -__, and
// "netlist" is the netlist that the pass reads and rewrites in place.
#include <spice/CSpiceGen.h>
#include <spice/SpiceSettings.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzkit::ScratchFolder folder;
  if (!folder.Made()) return 0;
  std::string config, switches, netlist;
  for (const auto& [name, text] : fuzzkit::Sections(fuzzkit::Text(data, size))) {
    if (name == "config") config = text;
    else if (name == "switches") switches = text;
    else if (name == "netlist") netlist = text;
  }
  fuzzkit::SilentStdout silent;
  SpiceSettings settings;
  settings.ResetToDefaults();
  std::istringstream words(switches);
  // Only switches that change how the pass rewrites: none that names a file.
  for (std::string word; words >> word;)
    if (word.size() >= 2 && word[0] == '-' && word.find_first_of("/\\") == std::string::npos)
      settings.ParseSwitches(word);
  settings.configFile = folder.Write("wirebench.cfg", config);
  if (settings.ReadConfigurationFile()) return 0;
  CSpiceGen generator(settings);
  generator.netlistPath = folder.Write("top.cir", netlist);
  generator.PostProcess();
  return 0;
}
