// Fuzz harness: the reading side of the scrambled side-file stream. Any
// bytes must read as a header and scrambled data, as plain text, or fail
// the stream; peeks, takes and put-backs never deliver more bytes than the
// file holds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/hkp_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  std::FILE* file = ::fmemopen(bytes.data(), bytes.size(), "rb");
  if (file == nullptr) return 0;
  {
    pfdexp::hkpstreambuf buffer(file, true);
    std::size_t delivered = 0;
    char chunk[64];
    for (int round = 0;; ++round) {
      const int peeked = buffer.sgetc();
      const int taken = buffer.sbumpc();
      if (peeked != taken) std::abort();
      if (taken == EOF) break;
      ++delivered;
      if (round % 7 == 0 && buffer.sputbackc(static_cast<char>(taken)) == taken) {
        if (buffer.sbumpc() != taken) std::abort();
      }
      delivered += static_cast<std::size_t>(buffer.sgetn(chunk, round % sizeof chunk));
      if (delivered > size) std::abort();
    }
  }
  std::fclose(file);
  return 0;
}
