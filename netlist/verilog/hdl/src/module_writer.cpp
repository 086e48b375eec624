// The Verilog text of one module. The text is built in one buffer; the
// declared-name set and the chosen-bus set are hash sets, so the cost is
// linear in the module's ports, wires, instances and pins.
#include "hdl/module_writer.h"

#include <string>
#include <unordered_set>
#include <vector>

#include <verinet/attributes.h>
#include <verinet/options.h>
#include <verinet/signal_name.h>
#include <verinet/text_utils.h>

#include "hdl/pin_connections.h"

using namespace kelmar2hdl;

namespace {

constexpr char kEol = '\n';

std::string NameText(const HDLNamePtr& name) { return name ? name->GetName() : std::string(); }

// A quoted parameter value: QuoteString, with a double quote inside the
// value written as \" so that the literal stays closed.
std::string QuoteValue(const std::string& value) {
  if (value.empty() || value[0] == '"') return QuoteString(value);
  std::string escaped;
  escaped.reserve(value.size() + 2);
  for (const char c : value) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  return QuoteString(escaped);
}

// The name under which a wire is declared and connected. A single-index net
// (A[3]) that no declared bus holds is a scalar of its own: the legal form
// of its full text, or, when buses are written bit by bit, the bit name
// that the ports of that mode use (A3), so that port bits and nets meet.
std::string WireName(const CHDLWirePtr& wire, bool splitBuses) {
  const SSignalName& signal = wire->GetSignalName();
  const std::string name = NameText(wire->GetNameObject());
  if (signal.d_kind != 1) return name;
  if (IsBusBitWire(wire)) return name + "[" + std::to_string(signal.d_first) + "]";
  if (splitBuses) return BitName(name, signal.d_first);
  return GetObjectFactory()->CreateName(signal.d_fullName.empty() ? signal.d_name : signal.d_fullName)->GetName();
}

std::string RangeText(const SSignalName& signal) {
  return "[" + std::to_string(signal.d_first) + ":" + std::to_string(signal.d_second) + "]";
}

int LowIndex(const SSignalName& signal) { return std::min(signal.d_first, signal.d_second); }

void WriteHeader(std::string& out, CHDLModule& module, bool splitBuses) {
  std::vector<std::string> entries;
  entries.reserve(module.GetPorts().size());
  for (const CHDLPortPtr& port : module.GetPorts())
    if (port) entries.push_back(FormatPortListEntry(port, splitBuses));
  out += "module " + NameText(module.GetNameObject()) + "(" + JoinStrings(entries, ",") + ");";
  out += kEol;
  out += kEol;
}

void WritePortDeclarations(std::string& out, CHDLModule& module, const CIndentation& indent, bool splitBuses) {
  for (const CHDLPortPtr& port : module.GetPorts()) {
    if (!port) continue;
    const SSignalName& signal = port->GetSignalName();
    const std::string name = NameText(port->GetNameObject());
    if (splitBuses && signal.d_kind == 2) {
      const int lo = LowIndex(signal);
      for (int i = lo; i < lo + signal.d_width; ++i)
        out += indent.text + port->GetDirection() + " " + BitName(name, i) + ";" + kEol;
    } else {
      const std::string range = signal.d_kind == 2 ? RangeText(signal) : std::string();
      out += indent.text + port->GetDirection() + " " + range + " " + name + ";" + kEol;
    }
  }
}

// Generic names of the instances' models and of the project-mode block.
void WriteParameters(std::string& out, CHDLModule& module, CIndentation& indent) {
  if (UsesProjectFile()) {
    bool device = false;
    for (const CHDLModulePtr& instance : module.GetInstances()) device = device || instance->HasDeviceParameters();
    if (!device) return;
    out += indent.text + "parameter SMARTRANGE = \"DefaultRange\"," + kEol;
    out += indent.text + "          PLDFILE    = \"NONE\"," + kEol;
    out += indent.text + "          PCLFILE    = \"NONE\"," + kEol;
    out += indent.text + "          MEMFILE    = \"NONE\";" + kEol;
    out += indent.text + kEol;
    return;
  }
  if (module.GetGenerics().empty()) return;
  std::vector<std::string> lines;
  for (const CHDLGenericPtr& generic : module.GetGenerics()) {
    const std::string name = NameText(generic->GetNameObject());
    if (!name.empty()) lines.push_back(name + " = " + QuoteValue(generic->GetValue()));
  }
  out += indent.text + "parameter" + kEol;
  indent.Increase();
  out += indent.text + JoinStrings(lines, "," + std::string(1, kEol) + indent.text);
  indent.Decrease();
  out += ";";
  out += kEol;
  out += kEol;
}

void WriteWireDeclarations(std::string& out, const std::vector<CHDLWirePtr>& candidates, const CIndentation& indent,
                           bool splitBuses, bool qualifyGlobals) {
  std::unordered_set<std::string> declared;
  declared.reserve(candidates.size());
  for (const CHDLWirePtr& wire : candidates) {
    if (!wire) continue;
    const SSignalName& signal = wire->GetSignalName();
    if (qualifyGlobals && signal.d_global) continue;
    const bool bit = signal.d_kind == 1;
    if (bit && !splitBuses && !wire->GetConnections().empty()) continue;
    // A single-index wire outside any bus is a scalar of its own (WireName).
    const std::string name = bit ? WireName(wire, splitBuses) : NameText(wire->GetNameObject());
    if (!declared.insert(name).second) continue;
    if (splitBuses && signal.d_kind == 2) continue;
    const std::string range = signal.d_kind == 2 ? RangeText(signal) + " " : std::string();
    const char* init = signal.d_tieValue == 1 ? " = 0" : signal.d_tieValue == 2 ? " = 1" : "";
    if (bit && !splitBuses) {
      // From here on the wire is that scalar for every reader.
      wire->SetName(GetObjectFactory()->CreateVerbatimName(name));
      SSignalName plain = signal;
      plain.d_kind = 0;
      wire->SetSignalName(plain);
    }
    out += indent.text + "wire " + range + name + init + ";" + kEol;
  }
}

struct InstanceWriter {
  const SNetlistOptions& options;
  bool splitBuses;
  bool qualifyGlobals;
  const DeclaredWires& declared;
  CBlockHierarchyNode* node;

  std::string Qualified(std::string name, const SSignalName& signal, bool& qualified) const {
    qualified = QualifySignalName(name, signal, qualifyGlobals, options.Value(kOptGlobalSignalsUnit)) || qualified;
    return name;
  }

  // The connection of a pin to its wires, plain form.
  std::string FormatPortConnection(const std::string& indent, const std::string& pinName,
                                   const std::vector<CHDLWirePtr>& wires, bool qualify, bool& qualified) const {
    std::vector<std::string> names;
    std::size_t count = 0;
    for (const CHDLWirePtr& wire : wires) {
      if (!wire) continue;
      ++count;
      std::string name = WireName(wire, splitBuses);
      if (qualify) name = Qualified(name, wire->GetSignalName(), qualified);
      names.push_back(name);
    }
    const bool concat = count > 1;
    return indent + "." + pinName + "(" + (concat ? "{" : "") + JoinStrings(names, ",") + (concat ? "}" : "") + ")";
  }

  std::string PinConnection(const CHDLPortPtr& pin, const std::string& indent) const {
    const std::string pinName = NameText(pin->GetNameObject());
    const SSignalName& pinSignal = pin->GetSignalName();
    std::vector<CHDLWirePtr> wires = BuildPinConnections(pin, declared);
    std::erase(wires, nullptr);
    if (splitBuses && pinSignal.d_kind == 2 && !wires.empty()) {
      const CHDLWirePtr& first = wires.front();
      const SSignalName& c0 = first->GetSignalName();
      const bool oneToOne = c0.d_kind != 2;
      const std::string c0Name = NameText(first->GetNameObject());
      std::vector<std::string> bits;
      SBitIterator pinBit(pinSignal.d_first, pinSignal.d_second, pinSignal.d_width);
      SBitIterator netBit(c0.d_first, c0.d_second, oneToOne ? static_cast<int>(wires.size()) : c0.d_width);
      for (std::size_t k = 0; pinBit.IsNot(pinBit.End()) && netBit.IsNot(netBit.End()); ++k) {
        bool qualified = false;
        std::string net = oneToOne ? WireName(wires[k], true) : BitName(c0Name, netBit.Current());
        net = Qualified(net, c0, qualified);
        bits.push_back(indent + "." + BitName(pinName, pinBit.Current()) + "(" + net + ")");
        pinBit.Next();
        netBit.Next();
      }
      return JoinStrings(bits, "," + std::string(1, kEol));
    }
    bool qualified = false;
    std::string text = FormatPortConnection(indent, pinName, wires, true, qualified);
    if (qualified && qualifyGlobals && UsesSynopsysStyle() && UsesProjectFile()) {
      bool unused = false;
      const std::string plain = FormatPortConnection(indent, pinName, wires, false, unused);
      std::string block;
      for (const std::string& line : {std::string("//synopsys translate_off"), std::string("`ifdef VB_Global"), text,
                                      std::string("`else"), std::string("//synopsys translate_on"), plain,
                                      std::string("//synopsys translate_off"), std::string("`endif"),
                                      std::string("//synopsys translate_on")})
        block += line + kEol;
      text = block;
    }
    return text;
  }

  // The parameter lines of an instance; every line a value or a comment.
  struct ValueLine {
    std::string text;
    bool comment;
  };

  void WriteParameterValues(std::string& out, const CHDLModulePtr& instance, const CHDLModulePtr& model,
                            CIndentation& indent) const {
    std::vector<ValueLine> lines;
    bool allAbsent = true;
    const bool positional = UsesProjectFile() && instance->HasDeviceParameters();
    if (positional) {
      for (const std::string& value : CollectDeviceParameterValues(instance)) lines.push_back({QuoteValue(value), false});
      allAbsent = false;
    } else {
      for (const CHDLGenericPtr& generic : instance->GetGenerics()) {
        const std::string name = NameText(generic->GetNameObject());
        const std::string association = "." + name + "(" + QuoteValue(generic->GetValue()) + ")";
        if (IsGenericAbsent(model, name)) {
          lines.push_back({"// " + association + " // parameter " + name + " absent in the corresponding model", true});
        } else {
          lines.push_back({association, false});
          allAbsent = false;
        }
      }
    }
    if (model) {
      for (const CHDLGenericPtr& unset : FindUnsetModelGenerics(model, instance)) {
        const std::string value = QuoteValue("dummy");
        lines.push_back({positional ? value : "." + NameText(unset->GetNameObject()) + "(" + value + ")", false});
        allAbsent = false;
      }
    }
    // A value line takes a comma when a value line follows it: a comment
    // neither takes one nor leaves one dangling.
    std::size_t lastValue = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].comment) lastValue = i;
    indent.Increase();
    out += kEol;
    indent.Increase();
    out += indent.text + (allAbsent ? "// " : "") + "#(" + kEol;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool comma = !lines[i].comment && i < lastValue;
      out += indent.text + lines[i].text + (comma ? "," : "") + kEol;
    }
    indent.Decrease();
    out += indent.text + (allAbsent ? "// " : "") + ")" + kEol + indent.text;
  }

  void Write(std::string& out, const CHDLModulePtr& instance, CIndentation& indent) const {
    const std::string library = instance->GetLibrary();
    if (!library.empty()) out += indent.text + "`uselib lib=" + library + kEol;
    out += indent.text + NameText(instance->GetNameObject()) + " ";
    const std::string label = NameText(instance->GetInstanceName());
    CHDLModulePtr model;
    if (node) {
      if (CBlockHierarchyNode* child = node->FindChildByLabel(label)) model = child->GetModule();
    }
    const bool generics = !instance->GetGenerics().empty();
    if (generics) WriteParameterValues(out, instance, model, indent);
    out += options.Value(kOptP) + label + "(" + kEol;
    indent.Increase();
    std::vector<std::string> connections;
    for (const CHDLPortPtr& pin : instance->GetPorts())
      if (pin) connections.push_back(PinConnection(pin, indent.text));
    indent.Decrease();
    out += JoinStrings(connections, "," + std::string(1, kEol));
    out += kEol;
    out += indent.text + ");" + kEol;
    if (generics) indent.Decrease();
    if (!library.empty()) out += indent.text + "`uselib lib=work" + kEol + kEol;
  }
};

}  // namespace

std::string JoinStrings(const std::vector<std::string>& list, const std::string& separator) {
  std::string text;
  bool first = true;
  for (const std::string& element : list) {
    if (element.empty()) continue;
    if (!first) text += separator;
    text += element;
    first = false;
  }
  return text;
}

std::vector<CHDLWirePtr> SelectWiresToDeclare(std::vector<CHDLWirePtr>& wires, bool splitBuses) {
  if (splitBuses) return wires;
  std::vector<CHDLWirePtr> chosen;
  std::unordered_set<const CHDLWire*> taken;
  const auto choose = [&](const CHDLWirePtr& wire) {
    if (taken.insert(wire.get()).second) chosen.push_back(wire);
  };
  for (const CHDLWirePtr& wire : wires) {
    if (!wire || !wire->HasMembers()) continue;
    const std::vector<CHDLWirePtr> buses = wire->GetConnections();
    if (buses.empty()) {
      choose(wire);
    } else if (buses.size() == 1) {
      choose(buses.front());
    } else {
      bool any = false;
      for (const CHDLWirePtr& bus : buses) any = any || taken.count(bus.get()) != 0;
      if (!any) choose(buses.front());
    }
  }
  return chosen;
}

std::string BitName(const std::string& name, int index) {
  return JoinHdlNames(JoinHdlNames(name, ""), std::to_string(index));
}

std::string FormatPortListEntry(const CHDLPortPtr& port, bool splitBuses) {
  const SSignalName& signal = port->GetSignalName();
  const std::string name = NameText(port->GetNameObject());
  if (!splitBuses || signal.d_kind != 2) return name;
  std::vector<std::string> bits;
  const int lo = LowIndex(signal);
  for (int i = lo; i < lo + signal.d_width; ++i) bits.push_back(BitName(name, i));
  return JoinStrings(bits, ",");
}

std::vector<std::string> CollectDeviceParameterValues(const CHDLModulePtr& instance) {
  std::vector<std::string> values;
  for (const std::string& key : GetDeviceParameterKeys()) {
    std::string value = GetMappedString(key);
    for (const CHDLGenericPtr& generic : instance->GetGenerics()) {
      if (NameText(generic->GetNameObject()) == key && !generic->GetValue().empty()) {
        value = generic->GetValue();
        break;
      }
    }
    values.push_back(value);
  }
  return values;
}

std::vector<CHDLGenericPtr> FindUnsetModelGenerics(const CHDLModulePtr& model, const CHDLModulePtr& instance) {
  std::vector<CHDLGenericPtr> unset;
  if (!model) return unset;
  std::unordered_set<std::string> set;
  for (const CHDLGenericPtr& generic : instance->GetGenerics()) set.insert(NameText(generic->GetNameObject()));
  for (const CHDLGenericPtr& generic : model->GetGenerics())
    if (!set.count(NameText(generic->GetNameObject()))) unset.push_back(generic);
  return unset;
}

std::string WriteVerilogModule(const CHDLModulePtr& module, CBlockHierarchyNode* node, const SNetlistOptions& options,
                               bool splitBuses, bool qualifyGlobals) {
  std::string out;
  CIndentation indent;
  for (const CHDLReferencePtr& reference : module->GetReferences()) out += indent.text + reference->GetText() + kEol;
  WriteHeader(out, *module, splitBuses);
  indent.Increase();
  WritePortDeclarations(out, *module, indent, splitBuses);
  out += indent.text + kEol;
  WriteParameters(out, *module, indent);
  const std::vector<CHDLWirePtr> candidates = SelectWiresToDeclare(module->GetWires(), splitBuses);
  WriteWireDeclarations(out, candidates, indent, splitBuses, qualifyGlobals);
  out += indent.text + kEol;
  const DeclaredWires declared(candidates);
  const InstanceWriter writer{options, splitBuses, qualifyGlobals, declared, node};
  // The text of a module of a million instances is a hundred MB: once the
  // first instances show their average length, the room for all of them
  // (and a little more) is taken at once instead of growing the text by
  // doubling, which copies it each time and leaves every smaller buffer
  // behind.
  constexpr std::size_t kSample = 1024;
  const std::vector<CHDLModulePtr>& instances = module->GetInstances();
  const std::size_t start = out.size();
  for (std::size_t i = 0; i < instances.size(); ++i) {
    writer.Write(out, instances[i], indent);
    if (i + 1 == kSample && instances.size() > 4 * kSample) {
      const std::size_t average = (out.size() - start) / kSample + 1;
      out.reserve(out.size() + average * (instances.size() - kSample) / 8 * 9 + 64);
    }
  }
  out += kEol;
  out += "endmodule";
  out += kEol;
  return out;
}
