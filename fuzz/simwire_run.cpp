// Fuzz harness: a whole simwire run in-process. The input holds sections
// (see fuzz_files.h), each one file of the run's folder:
//   design    database/design.json
//   config    wirebench.cfg          ini     wirebench.ini
//   header    head.inc (for -ghead.inc)
//   args      the arguments, blank-separated (default: -kwirebench.cfg top)
// and any other name made of letters, digits, '_' and '.' a file of sym/
// (model files, Models_Info.xml, Instances_Info.xml). Arguments that name a
// path with a folder are dropped, so that a run writes only inside its folder.
#include <spice/CSpiceGen.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_files.h"

namespace {

bool IsPlainName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzkit::ScratchFolder folder;
  if (!folder.Made()) return 0;
  std::string args = "-kwirebench.cfg top";
  for (const auto& [name, text] : fuzzkit::Sections(fuzzkit::Text(data, size))) {
    if (name == "design") folder.Write("database/design.json", text);
    else if (name == "config") folder.Write("wirebench.cfg", text);
    else if (name == "ini") folder.Write("wirebench.ini", text);
    else if (name == "header") folder.Write("head.inc", text);
    else if (name == "args") args = text;
    else if (IsPlainName(name)) folder.Write("sym/" + name, text);
  }
  std::vector<std::string> words{"simwire"};
  std::istringstream in(args);
  for (std::string word; in >> word && words.size() < 32;)
    if (word.find_first_of("/\\") == std::string::npos) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);

  fuzzkit::InFolder inFolder(folder.Path());
  if (!inFolder.Entered()) return 0;
  fuzzkit::SilentStdout silent;
  RunSpiceNetlister(static_cast<int>(words.size()), argv.data());
  return 0;
}
