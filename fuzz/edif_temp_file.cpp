// Fuzz harness: the temporary document file. The input is written as a file
// of a scratch folder and read; any bytes must read or be refused with a
// message and an empty document. A document that reads is written and read
// again, and the second writing must equal the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "edif/tempfile.h"
#include "fuzz_files.h"

namespace {
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzkit::ScratchFolder folder;
  if (!folder.Made()) return 0;
  const std::string in = folder.Write("in.tmp", fuzzkit::Text(data, size));
  const std::string first = folder.At("first.tmp"), second = folder.At("second.tmp");
  edif::CEdifDocument document;
  std::string message;
  if (!edif::readTempFile(document, in, message)) {
    if (message.empty() || document.beginLib() != document.endLib()) std::abort();
    return 0;
  }
  if (!edif::writeTempFile(document, first, false, message)) std::abort();
  edif::CEdifDocument again;
  if (!edif::readTempFile(again, first, message) || !edif::writeTempFile(again, second, false, message)) std::abort();
  if (Slurp(first) != Slurp(second)) std::abort();
  return 0;
}
