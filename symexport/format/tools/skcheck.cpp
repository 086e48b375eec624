// skcheck: tells whether ASCII symbol and sheet files parse. For each file it
// prints "OK", or the parser's error text (a file error on standard error);
// exit code 1 when a file fails.
#include <iostream>
#include <sstream>
#include <string>

#include "sk/parser.h"
#include "sk/project.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  for (int i = 1; i < argc; ++i) {
    // A file the user names is read whatever its type, up to its first NUL
    // byte and a sane size.
    std::string text;
    std::string reason;
    if (!sk::ReadNamedTextFile(argv[i], text, reason)) {
      std::cerr << "cannot open " << argv[i] << ": " << reason << '\n';
      exitCode = 1;
      continue;
    }
    std::istringstream in(std::move(text));
    std::string message;
    bool shown = false;
    if (sk::CheckLineFile(in, argv[i], message, &shown)) {
      std::cout << "OK\n";
    } else {
      exitCode = 1;
      if (!shown) std::cout << message << '\n';
    }
  }
  if (argc < 2) {
    std::cerr << "usage: skcheck FILE...\n";
    return 1;
  }
  return exitCode;
}
