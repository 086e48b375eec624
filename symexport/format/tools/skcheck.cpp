// skcheck: tells whether ASCII symbol and sheet files parse. For each file it
// prints "OK", or the parser's own error text; exit code 1 when a file fails.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "sk/parser.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  for (int i = 1; i < argc; ++i) {
    // A regular file only: a FIFO would block the open.
    std::error_code status;
    if (!std::filesystem::is_regular_file(argv[i], status)) {
      std::cerr << "cannot open " << argv[i] << ": not a regular file\n";
      exitCode = 1;
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << "cannot open " << argv[i] << '\n';
      exitCode = 1;
      continue;
    }
    std::string message;
    if (sk::CheckLineFile(in, argv[i], message)) {
      std::cout << "OK\n";
    } else {
      exitCode = 1;  // the error has written its own text
    }
  }
  if (argc < 2) {
    std::cerr << "usage: skcheck FILE...\n";
    return 1;
  }
  return exitCode;
}
