// gen-symlib: writes <library>/<partition>/S<n>.sym for n = 1..count, each
// symbol with 8 pins (or PINS), an outline and 5 attributes.
//   gen-symlib -n COUNT [-p PARTITION] [-pins PINS] LIBRARY
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "edif/items.h"
#include "editor/Library.h"
#include "editor/SymbolFile.h"

namespace {

// Returns the exit code for bad arguments, so that main can return the call itself.
int Usage() {
  std::cerr << "usage: gen-symlib -n COUNT [-p PARTITION] [-pins PINS] LIBRARY\n";
  return 2;
}

// Pins go down both sides, half on each, 20 apart.
std::unique_ptr<edif::CSymbol> MakeSymbol(const std::string& name, long pins) {
  // An odd pin goes to the left: 7 pins make 4 on the left and 3 on the right. Fewer than four
  // rows still give a body 80 high.
  const long rows = (pins + 1) / 2;
  const int height = static_cast<int>(20 * std::max(rows, 4L));
  auto symbol = std::make_unique<edif::CSymbol>(name);
  // Wider than the body by 10 on each side, to take in the pins.
  symbol->OutlineSet(cpp::CBox(-10, 0, 50, height));
  const auto add = [&](std::unique_ptr<edif::CItem> item) {
    // The id is set before the move, which leaves item empty.
    item->SetId(symbol->NextFreeId());
    symbol->takeoverItem(std::move(item));
  };
  add(std::make_unique<edif::CRect>(cpp::CBox(0, 0, 40, height)));
  for (long pin = 0; pin < pins; ++pin) {
    const bool left = pin < rows;
    // With 8 pins, pin 5 is in row 1 on the right, at (50, 30). Without pins rows is 0, but then
    // the loop does not run and nothing is divided by it.
    const cpp::CPoint at(left ? -10 : 50, static_cast<int>(10 + 20 * (pin % rows)));
    auto port = std::make_unique<edif::CPort>((left ? "I" : "O") + std::to_string(pin));
    port->SetConnection(at);
    port->SetAngle(left ? 180 : 0);
    port->SetLength(10);
    auto line = std::make_unique<edif::CLine>(std::vector<cpp::CPoint>{{left ? 0 : 40, at.y}, at});
    // The line goes into the port's own items, apart from the ids given out by the symbol.
    line->SetId(1);
    port->Items().takeoverItem(std::move(line));
    add(std::move(port));
  }
  const char* names[] = {"REFDES", "VALUE", "Part Number", "PKG_TYPE", "ALT_PKG_LST"};
  for (const char* attribute : names)
    symbol->GetAttributes().insertAttribute(edif::CAttribute(attribute, name + "-" + attribute, 2, 0, false, 0));
  return symbol;
}

}  // namespace

int main(int argc, char** argv) {
  // Stays negative when -n is not given, which the check after the loop refuses; a count of 0
  // passes and only creates the folder.
  long count = -1;
  long pins = 8;
  std::string partition = "p", library;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-n" && i + 1 < argc) {
      count = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "-pins" && i + 1 < argc) {
      pins = std::strtol(argv[++i], nullptr, 10);
    } else if (a == "-p" && i + 1 < argc) {
      partition = argv[++i];
    } else if (library.empty() && !a.empty() && a[0] != '-') {
      library = a;
    } else {
      return Usage();
    }
  }
  // The upper limit keeps the height within an int: 10000000 pins make 5000000 rows, 100000000
  // high.
  if (count < 0 || pins < 0 || pins > 10000000 || library.empty() || partition.empty()) return Usage();
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(library) / partition, error);
  // The error code is tested and not the return value, which is also false when the folder already
  // exists.
  if (error) {
    std::cerr << "gen-symlib: cannot create " << library << "/" << partition << ": " << error.message() << "\n";
    return 1;
  }
  for (long n = 1; n <= count; ++n) {
    const std::string name = "S" + std::to_string(n);
    std::string message;
    // The symbol is a temporary that is gone after the statement, so memory does not grow with the
    // count. The first failure ends the run and leaves the earlier files.
    if (!symedit::WriteSymbolFile(*MakeSymbol(name, pins), symedit::prepare_symbol_file(library, partition, name), message)) {
      std::cerr << "gen-symlib: " << message << "\n";
      return 1;
    }
  }
  return 0;
}
