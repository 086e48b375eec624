// Translations that are not part of this build yet: each says so and fails.
#include <iostream>

#include "translate/entry_points.h"

namespace sk {

namespace {

bool NotAvailable(const char* name) {
  std::cerr << name << " is not available yet\n";
  return false;
}

}  // namespace

bool ExportSchematic(edif::CEdifDocument&, const std::string&, const std::string&, bool, bool, bool, CDoc&) {
  return NotAvailable("sk::ExportSchematic");
}

bool ExportSymbols(edif::CEdifDocument&, const std::string&, const std::vector<std::string>&, bool, bool,
                   bool, CDoc&) {
  return NotAvailable("sk::ExportSymbols");
}

bool ExportSymbol(edif::CEdifDocument&, const std::string&, const std::string&, bool, bool, bool, CDoc&) {
  return NotAvailable("sk::ExportSymbol");
}

}  // namespace sk
