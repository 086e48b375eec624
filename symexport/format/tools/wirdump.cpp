// wirdump PROJECTDIR OATFILE: builds the wir index of a project and prints
// the designator-to-symbol map, the key-to-symbol map and each symbol's pins
// with their numbers; the construction's error text and exit 1 when it fails.
// A test and bench driver.
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>

#include "sk/wir_index.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wirdump PROJECTDIR OATFILE\n";
    return 2;
  }
  try {
    const sk::CWirIndex index(argv[1], argv[2]);
    for (const auto& [refdes, symbol] : index.GetSymbolsByRefdes()) std::cout << "refdes " << refdes << " " << symbol << "\n";
    std::set<std::string, cpp::NoCasePred> symbols;
    for (const auto& [key, symbol] : index.GetSymbolsByKey()) {
      std::cout << "key " << key << " " << symbol << "\n";
      symbols.insert(symbol);
    }
    for (const std::string& symbol : symbols) {
      std::cout << "symbol " << symbol << ":";
      try {
        for (const auto& [pin, number] : index.GetPinNumbers(symbol)) std::cout << " " << pin << "=" << number;
      } catch (const std::runtime_error& e) {
        std::cout << " " << e.what();
      }
      std::cout << "\n";
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
