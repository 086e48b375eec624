// Operations on components that the writers share: instance labels.
#include "port/text.h"
#include "vhdlams/VHDLgen.h"

namespace vhdlams {

std::string VHDLgen::AdjustInstanceLabel(const Comp& comp, const std::string& label) {
  Kelmar::String symbol;
  comp->GetName(symbol);
  const std::string& name = symbol.str();
  const std::size_t dot = name.find('.');
  const std::string cell = dot == std::string::npos ? std::string() : name.substr(0, dot);
  if (!port::IEquals(label, cell)) return label;
  const std::string adjusted = "i" + label;
  std::string candidate = adjusted;
  for (int n = 0; instanceNames.count(candidate) || adjustedLabels.count(candidate); ++n)
    candidate = adjusted + std::to_string(n);
  adjustedLabels[candidate] = candidate;
  return candidate;
}

}  // namespace vhdlams
