#pragma once
// Scaling a symbol: every coordinate and length of its pins, shapes and
// texts multiplied by the factor and rounded to a whole number (cpp::Round).
namespace edif {
class CSymbol;
}

namespace symedit {
// Scales the symbol in place; false for a factor that is not positive and finite.
bool ScaleSymbol(edif::CSymbol& symbol, double factor);
}  // namespace symedit

namespace se {
// Scales the active symbol of the active document as one undo step
// ("Scale by <factor>"); false, with the error raised, when there is none or
// the factor is not positive.
bool exec_symbol_scale(double factor);
}  // namespace se
