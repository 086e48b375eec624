// Symbols generated from CSV and TSV pin lists.
#include "editor/PinList.h"

#include "edif/document.h"

namespace symedit {

bool ReadPinList(const std::string&, std::vector<SPinListPin>&, std::string&) { return false; }
std::shared_ptr<edif::CSymbol> GenerateSymbol(const std::string&, const std::vector<SPinListPin>&) { return nullptr; }
bool exec_symedit_newsymbol_generate(const std::string&, const std::string&) { return false; }

}  // namespace symedit
