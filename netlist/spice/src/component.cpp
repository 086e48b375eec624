// Component writing and name legalisation.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>

#include "rewrite_text.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"

namespace {

using spicetext::Lower;
using spicetext::IEquals;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); }

// "$<digits>N", "$<digits>I" or "$<digits>T" at the front: an internal name.
bool StartsWithInternalName(std::string_view t) {
  if (t.empty() || t[0] != '$') return false;
  std::size_t i = 1;
  while (i < t.size() && IsAsciiDigit(t[i])) ++i;
  return i > 1 && i < t.size() && (t[i] == 'N' || t[i] == 'I' || t[i] == 'T');
}

// Punctuation that HSPICE-like simulators accept after the first character.
bool IsKeptPunctuation(char c) {
  static const std::string_view kKept = "*+-/:;#.[]!_% ";
  return kKept.find(c) != std::string_view::npos;
}

}  // namespace

std::string SpiceSettings::LegaliseName(const std::string& name) const {
  std::string result;
  result.reserve(name.size() + 1);
  std::size_t pos = 0;
  bool firstHandled = false;
  while (pos < name.size()) {
    std::string_view rest(name.data() + pos, name.size() - pos);
    const char c = rest[0];
    if (StartsWithInternalName(rest)) {
      ++pos;  // the '$' of an internal name goes; the rest is treated as usual
      continue;
    }
    if (simulator == kPspice && !tractoAnalogDependencies) {
      if (!firstHandled) {
        firstHandled = true;
        if (IEquals(rest.substr(0, 3), "$G_") || IEquals(rest.substr(0, 3), "$D_")) {
          result.append(rest.substr(0, 3));
          pos += 3;
          continue;
        }
        if (IsAsciiAlnum(c)) result += c;
      } else if (IsAsciiAlnum(c) || c == '_') {
        result += c;
      }
    } else if (dracula) {
      if (!firstHandled) {
        firstHandled = true;
        if (useNodeNames && !IsAsciiLetter(c)) result += 'N';
        result += c;
      } else if (IsAsciiAlnum(c) || c == '_' || c == ' ' || c == '-') {
        result += c;
      }
    } else if (tractoAnalogDependencies && (c == '+' || c == '-')) {
      // Does not count as the first character.
      result += (c == '+') ? 'P' : 'N';
    } else if (simulator == kHspice || simulator == kVoltra || tractoAnalogDependencies ||
               (simulator == kBerkeley && useNodeNames)) {
      if (!firstHandled) {
        firstHandled = true;
        if (!(c == '/' || IsAsciiLetter(c) || rest.starts_with("_IO_") || !useNodeNames)) result += 'N';
        result += c;
      } else if (IsAsciiAlnum(c) || IsKeptPunctuation(c)) {
        result += c;
      }
    } else if (IsAsciiAlnum(c)) {
      result += c;
    }
    ++pos;
  }
  const std::size_t limit = maxNameChars > 0 ? static_cast<std::size_t>(maxNameChars) : 0;
  if (result.size() > limit) result.resize(limit);
  return result;
}

std::string SpiceSettings::LegaliseNodeName(const std::string& name) const {
  std::string node = LegaliseName(name);
  node.erase(std::remove(node.begin(), node.end(), ' '), node.end());
  return node;
}

std::string CSpiceGen::MakeUniqueName(std::string name) { return instanceNames.MakeUnique(std::move(name)); }

char CSpiceGen::DecodeEscapeChar(char c) {
  switch (c) {
    case 'b':
    case 'B':
      return '\b';
    case 'n':
    case 'N':
      return '\n';
    case 'r':
    case 'R':
      return '\r';
    case 't':
    case 'T':
      return '\t';
    default:
      return c;
  }
}

// ---- component writing --------------------------------------------------------

namespace {

// An ORDER template that names its own subcircuit or block (no MODEL term),
// or no template and no MODEL at all: the call names the subcircuit itself.
bool CallNamesSubcircuit(const std::string& order, const std::string& model) {
  if (!order.empty()) return order.find("MODEL") == std::string::npos && order.find("Model") == std::string::npos;
  return model.empty();
}

}  // namespace

void CSpiceGen::WriteComponent(const CSpiceComp* comp) {
  const std::string instance = comp->GetInstanceName();
  if (!comp->HasContent() || (instance.empty() && comp->GetKind() != CSpiceComp::kStopLevelInstance)) return;
  if (settings.flatten && instance.empty()) {
    NoteSkippedComponent(*comp);
    return;
  }

  // The nodes of the pins are looked up below, in a map of up to millions of
  // nets: their places are fetched meanwhile.
  for (const PinConnection& pin : comp->connectionList)
    if (!pin.nodeList) nodeMap.Prefetch(pin.name);

  isVoltageProbe = false;
  isGenerator = false;
  HandleProbeAndGenerator(comp);
  if (isVoltageProbe) {
    netlist << "* voltage probe on node : ";
    WritePinNodes(*comp, false);
    netlist << "\n";
    // Notes on the probe's pins belong to its line, not to the next element's.
    FlushNotes();
    return;
  }
  if (isGenerator) return;
  // Problems the model mapping met with this component follow its line.
  for (const std::string& warning : comp->fillWarnings) AddNote(warning);

  netlist.Put(instance);
  // Only subcircuit calls look their unique names up (parameter files); an
  // instance without one is the same as an instance not listed.
  if (instance[0] == 'X' || instance[0] == 'x') {
    if (comp->GetUniqueName().empty())
      uniqueNameByInstance.erase(Lower(instance));
    else
      uniqueNameByInstance[Lower(instance)] = comp->GetUniqueName();
  }
  WritePinNodes(*comp, false);

  const std::string order = comp->GetAttribute("ORDER");
  const bool namesSubcircuit = CallNamesSubcircuit(order, comp->GetAttribute("MODEL"));
  const int kind = comp->GetKind();
  if (kind == CSpiceComp::kLeaf || kind == CSpiceComp::kStopLevelInstance) {
    subcircuitNamed = false;
    if ((instance[0] == 'X' || instance[0] == 'x') && namesSubcircuit) {
      // The subcircuit is the component's own name up to its first '.', or
      // the whole name when it holds none.
      const std::string name = comp->GetName();
      const std::size_t dot = name.find('.');
      netlist << " " << (dot == std::string::npos ? name : name.substr(0, dot));
      subcircuitNamed = !name.empty();
    }
    BuildElementText(*comp);
    subcircuitNamed = false;
    netlist.Put(" ").Put(elementText);
  } else if (kind == CSpiceComp::kBlockInstance) {
    if (namesSubcircuit) netlist << " " << comp->GetChildBlockName();
    // Berkeley SPICE passes no parameters to a block unless asked to.
    if (!(settings.simulator == kBerkeley && !settings.tractoAnalogDependencies && comp->GetAttribute("COMPOSITE_ORDER").empty())) {
      BuildElementText(*comp);
      netlist.Put(" ").Put(elementText);
    }
  }
  netlist.Put("\n");
  FlushNotes();
}

void CSpiceGen::HandleProbeAndGenerator(const CSpiceComp* comp) {
  if (!comp->GetAttribute("PROBE").empty() && !RegisterProbe(*comp)) isVoltageProbe = true;
  if (!comp->GetAttribute("GENERATOR").empty()) {
    isGenerator = true;
    RegisterGenerator(*comp);
  }
}
