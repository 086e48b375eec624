// Fuzz harness: the message compiler. The input is a message source (a
// header of "#define" lines whose comments hold the texts); it is compiled
// into a catalogue, which is then read back as the catalogue reader reads
// it, and its first line goes through the version-line functions. Nothing
// may crash, hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ob/obdufsb.h"
#include "ob/obmem.h"
#include "ob/obmsgcmp.h"
#include "runtime_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtimefuzz::ScratchFolder folder;
  if (!folder.Made()) return 0;
  const std::string source = folder.Write("fuzz.h", runtimefuzz::Text(data, size));
  std::FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) return 0;

  int major = 0, minor = 0, patch = 0;
  const char* first = obMsgReadVersion(in, &major, &minor, &patch);
  if (first != nullptr) obMemFree(obMsgVersionLine(first, major, minor, patch));

  int compiled = -1;
  runtimefuzz::Tolerate([&] {
    obDufsBHandle* out = obDufsBFopen(folder.At("fuzz.obm").c_str(), "w+");
    if (out == nullptr) return;
    compiled = obMsgCompile(in, out, [](int, int, int, const char*, void*) { return 0; }, nullptr);
    obDufsBClose(out);
  });
  std::fclose(in);
  if (compiled == 0) runtimefuzz::ReadCatalogue(folder.At("fuzz"));
  return 0;
}
