// hkpcat FILE: prints the text of a scrambled side file (a plain file as it is).
#include <cstdio>
#include <iostream>
#include <optional>

#include "app/hkp_stream.h"
#include "port/command_line.h"

// Copies one file to standard output through a decoding stream buffer, and exits with 2 for a
// wrong argument count and 1 for a failed open, header or output.
int main(int argc, char** argv) {
  if (const std::optional<int> answered = port::AnswerStandardRequest(argc, argv, "hkpcat", [] {
        std::cout << "Usage: hkpcat FILE\nPrints the text of a scrambled side file (a plain file as it is).\n"
                     "  --help     print this text\n  --version  print the suite's version\n";
      }))
    return *answered;
  if (argc != 2) {
    std::cerr << "usage: hkpcat FILE\n";
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::cerr << "hkpcat: cannot open " << argv[1] << '\n';
    return 1;
  }
  pfdexp::hkpstreambuf buffer(file, true);
  const bool good = buffer.IsGood();
  char chunk[4096];
  // A bad header short-circuits the loop before any read, so nothing is printed; write takes the
  // count n because a chunk has no terminator.
  for (std::streamsize n; good && (n = buffer.sgetn(chunk, sizeof chunk)) > 0;) std::cout.write(chunk, n);
  std::fclose(file);
  if (!good) {
    std::cerr << "hkpcat: " << argv[1] << " has a damaged header\n";
    return 1;
  }
  // Flushing first lets a late write error, such as a full disk, reach the exit code.
  std::cout.flush();
  return std::cout ? 0 : 1;
}
