// Fuzz harness: the message catalogue reader. The input is a catalogue file
// (a block file with the header, the texts and the index); it is opened,
// checked against version expectations and every text in its index is read.
// A damaged file may raise (class 2); nothing may crash, hang, leak or grow
// without bound.
#include <cstddef>
#include <cstdint>

#include "runtime_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtimefuzz::ScratchFolder folder;
  if (!folder.Made()) return 0;
  folder.Write("fuzz.obm", runtimefuzz::Text(data, size));
  runtimefuzz::ReadCatalogue(folder.At("fuzz"));
  return 0;
}
