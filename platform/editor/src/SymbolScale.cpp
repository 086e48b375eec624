// Scaling a symbol by a factor.
#include "editor/SymbolScale.h"

namespace symedit {
bool ScaleSymbol(edif::CSymbol&, double) { return false; }
}  // namespace symedit

namespace se {
bool exec_symbol_scale(double) { return false; }
}  // namespace se
