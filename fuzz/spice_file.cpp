// Fuzz harness: the SPICE file reader. The bytes are read as a model file,
// once from memory and once from a file; every subcircuit it holds and every
// subcircuit those call is looked up, and each X line's called name is
// worked out again from its words.
#include <spicefile/CEatSpice.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzzkit::Text(data, size);
  CEatSpice reader;
  reader.EatText(text, "fuzz.mod");
  for (const auto& [key, subckt] : reader.Subckts()) {
    reader.FindSubcktByName(subckt->name);
    for (const auto& [instance, called] : subckt->calls) reader.FindSubcktByName(called);
  }
  // Line by line, as the reader splits an X line.
  std::size_t pos = 0;
  for (int lines = 0; pos < text.size() && lines < 64; ++lines) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    CEatSpice::CalledSubcktName(CEatSpice::SplitWords(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  fuzzkit::ScratchFolder folder;
  if (folder.Made()) {
    CEatSpice fromFile;
    fromFile.EatFile(folder.Write("fuzz.mod", text), 0);
  }
  return 0;
}
