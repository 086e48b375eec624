// The Verilog text of one module. The text is appended to one buffer,
// piece by piece, without a string of its own per name or connection; the
// declared-name set and the declared-wire set are open-addressing tables,
// so the cost is linear in the module's ports, wires, instances and pins.
// A module's text may go on to its file in pieces as it is made.
#include "hdl/module_writer.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <port/text_set.h>
#include <verinet/attributes.h>
#include <verinet/options.h>
#include <verinet/signal_name.h>
#include <verinet/text_utils.h>

#include "hdl/index_map.h"
#include "hdl/names.h"
#include "hdl/pin_connections.h"

using namespace kelmar2hdl;

namespace {

constexpr char kEol = '\n';

const std::string& NameText(const HDLNamePtr& name) {
  static const std::string kNoName;
  return name ? name->GetName() : kNoName;
}

void Put(std::string& out, std::string_view text) { out.append(text); }
void Put(std::string& out, char c) { out.push_back(c); }
void Put(std::string& out, int number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// Appends the pieces in order.
template <typename... Pieces>
void Append(std::string& out, const Pieces&... pieces) {
  (Put(out, pieces), ...);
}

// A list whose elements are written one after another into the text, with
// the separator between two elements that are not empty (as JoinStrings).
class JoinedList {
 public:
  JoinedList(std::string& out, std::string_view separator) : m_out(out), m_separator(separator) {}
  // Call before an element; End after it.
  void Begin() {
    m_mark = m_out.size();
    if (!m_first) m_out.append(m_separator);
    m_start = m_out.size();
  }
  void End() {
    if (m_out.size() == m_start) {
      m_out.resize(m_mark);
    } else {
      m_first = false;
    }
  }

 private:
  std::string& m_out;
  std::string_view m_separator;
  std::size_t m_mark = 0;
  std::size_t m_start = 0;
  bool m_first = true;
};

// A quoted parameter value: QuoteString, with a double quote inside the
// value written as \" so that the literal stays closed.
void AppendQuotedValue(std::string& out, const std::string& value) {
  if (value.empty() || value[0] == '"') {
    out += QuoteString(value);
    return;
  }
  out += '"';
  for (const char c : value) {
    if (c == '"') out += '\\';
    out += c;
  }
  out += '"';
}

std::string QuoteValue(const std::string& value) {
  std::string quoted;
  AppendQuotedValue(quoted, value);
  return quoted;
}

// The name under which a wire is declared and connected. A single-index net
// (A[3]) that no declared bus holds is a scalar of its own: the legal form
// of its full text, or, when buses are written bit by bit, the bit name
// that the ports of that mode use (A3), so that port bits and nets meet.
void AppendWireName(std::string& out, const CHDLWire& wire, bool splitBuses, const CHDLObjectFactory& factory) {
  const SSignalName& signal = wire.GetSignalName();
  const std::string& name = NameText(wire.GetNameObject());
  if (signal.d_kind != 1) {
    out += name;
  } else if (IsBusBitWire(wire) || wire.GetPortNet() == CHDLWire::PortNet::kPortBit) {
    Append(out, name, '[', signal.d_first, ']');
  } else if (splitBuses) {
    out += BitName(name, signal.d_first);
  } else {
    out += factory.LegalName(signal.d_fullName.empty() ? signal.d_name : signal.d_fullName);
  }
}

std::string WireName(const CHDLWire& wire, bool splitBuses, const CHDLObjectFactory& factory) {
  std::string name;
  AppendWireName(name, wire, splitBuses, factory);
  return name;
}

void AppendRange(std::string& out, const SSignalName& signal) {
  Append(out, '[', signal.d_first, ':', signal.d_second, ']');
}

// Calls use(i) for each bit index of the range from the lowest up (the
// order of a bus port's bits when they are written one by one). The walk
// wraps as the index type does, so a range that ends at the largest index
// ends there.
template <typename Use>
void ForEachBitUpwards(const SSignalName& signal, const Use& use) {
  const std::int32_t low = std::min(signal.d_first, signal.d_second);
  const std::int32_t high = std::max(signal.d_first, signal.d_second);
  for (SBitIterator bit(low, high, signal.d_width); bit.IsNot(bit.End()); bit.Next()) use(bit.Current());
}

void AppendPortListEntry(std::string& out, const CHDLPort& port, bool splitBuses) {
  const SSignalName& signal = port.GetSignalName();
  const std::string& name = NameText(port.GetNameObject());
  if (!splitBuses || signal.d_kind != 2) {
    out += name;
    return;
  }
  JoinedList bits(out, ",");
  ForEachBitUpwards(signal, [&](std::int32_t i) {
    bits.Begin();
    out += BitName(name, i);
    bits.End();
  });
}

void WriteHeader(std::string& out, CHDLModule& module, bool splitBuses) {
  Append(out, "module ", NameText(module.GetNameObject()), '(');
  JoinedList entries(out, ",");
  for (const CHDLPortPtr& port : module.GetPorts()) {
    if (!port) continue;
    entries.Begin();
    AppendPortListEntry(out, *port, splitBuses);
    entries.End();
  }
  Append(out, ");", kEol, kEol);
}

void WritePortDeclarations(std::string& out, CHDLModule& module, const CIndentation& indent, bool splitBuses) {
  for (const CHDLPortPtr& port : module.GetPorts()) {
    if (!port) continue;
    const SSignalName& signal = port->GetSignalName();
    const std::string& name = NameText(port->GetNameObject());
    if (splitBuses && signal.d_kind == 2) {
      ForEachBitUpwards(signal, [&](std::int32_t i) {
        Append(out, indent.text, port->GetDirection(), ' ', BitName(name, i), ';', kEol);
      });
    } else {
      Append(out, indent.text, port->GetDirection(), ' ');
      if (signal.d_kind == 2) AppendRange(out, signal);
      Append(out, ' ', name, ';', kEol);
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
                           bool splitBuses, const GlobalSignalsUnit& globals, const CHDLObjectFactory& factory) {
  port::TextSet declared;
  std::string bitName;
  for (const CHDLWirePtr& wire : candidates) {
    if (!wire) continue;
    const SSignalName& signal = wire->GetSignalName();
    if (globals.Qualifies(signal)) continue;
    // A bit of a bus port is declared by the port.
    if (wire->GetPortNet() == CHDLWire::PortNet::kPortBit) continue;
    const bool bit = signal.d_kind == 1;
    if (bit && !splitBuses && !wire->GetConnections().empty()) continue;
    // A single-index wire outside any bus is a scalar of its own (WireName).
    if (bit) bitName = WireName(*wire, splitBuses, factory);
    const std::string& name = bit ? bitName : NameText(wire->GetNameObject());
    if (!declared.Insert(name).second) continue;
    if (splitBuses && signal.d_kind == 2) continue;
    Append(out, indent.text, "wire ");
    if (signal.d_kind == 2) {
      AppendRange(out, signal);
      out += ' ';
    }
    Append(out, name, signal.d_tieValue == 1 ? " = 0" : signal.d_tieValue == 2 ? " = 1" : "", ';', kEol);
    if (bit && !splitBuses) {
      // From here on the wire is that scalar for every reader.
      wire->SetName(factory.CreateVerbatimName(name));
      SSignalName plain = signal;
      plain.d_kind = 0;
      wire->SetSignalName(plain);
    }
  }
}

class InstanceWriter {
 public:
  InstanceWriter(const SNetlistOptions& options, bool splitBuses, const GlobalSignalsUnit& globals,
                 const DeclaredWires& declared, CBlockHierarchyNode* node, const CHDLObjectFactory& factory)
      : m_options(options),
        m_splitBuses(splitBuses),
        m_globals(globals),
        m_declared(declared),
        m_node(node),
        m_factory(factory) {}

  void Write(std::string& out, const CHDLModulePtr& instance, CIndentation& indent) {
    const std::string library = instance->GetLibrary();
    if (!library.empty()) Append(out, indent.text, "`uselib lib=", library, kEol);
    Append(out, indent.text, NameText(instance->GetNameObject()), ' ');
    const std::string& label = NameText(instance->GetInstanceName());
    const bool generics = !instance->GetGenerics().empty();
    if (generics) {
      // The model is needed only for the parameter lines.
      CHDLModulePtr model;
      if (m_node) {
        if (CBlockHierarchyNode* child = m_node->FindChildByLabel(label)) model = child->GetModule();
      }
      WriteParameterValues(out, instance, model, indent);
    }
    if (const std::string& prefix = m_options.Value(kOptP); prefix.empty()) {
      Append(out, label, '(', kEol);
    } else {
      Append(out, verinet::PrefixedName(prefix, label), '(', kEol);
    }
    indent.Increase();
    JoinedList connections(out, ",\n");
    for (const CHDLPortPtr& pin : instance->GetPorts()) {
      if (!pin) continue;
      connections.Begin();
      PinConnection(out, *pin, indent.text);
      connections.End();
    }
    indent.Decrease();
    Append(out, kEol, indent.text, ");", kEol);
    if (generics) indent.Decrease();
    if (!library.empty()) Append(out, indent.text, "`uselib lib=work", kEol, kEol);
  }

 private:
  // The name of a connected wire; global signals qualified by the unit
  // when `qualify` (then `qualified` is set).
  void AppendConnectedName(std::string& out, const CHDLWire& wire, const SSignalName& signal, bool qualify,
                           bool& qualified) const {
    if (!qualify || !m_globals.Qualifies(signal)) {
      AppendWireName(out, wire, m_splitBuses, m_factory);
      return;
    }
    std::string name = WireName(wire, m_splitBuses, m_factory);
    qualified = QualifySignalName(name, signal, true, m_globals.name) || qualified;
    out += name;
  }

  // The connection of a pin to its wires, plain form.
  void FormatPortConnection(std::string& out, std::string_view indent, const std::string& pinName, bool qualify,
                            bool& qualified) const {
    const bool concat = m_wires.size() > 1;
    Append(out, indent, '.', pinName, '(');
    if (concat) out += '{';
    JoinedList names(out, ",");
    for (const CHDLWirePtr& wire : m_wires) {
      names.Begin();
      AppendConnectedName(out, *wire, wire->GetSignalName(), qualify, qualified);
      names.End();
    }
    if (concat) out += '}';
    out += ')';
  }

  void PinConnection(std::string& out, const CHDLPort& pin, std::string_view indent) {
    const std::string& pinName = NameText(pin.GetNameObject());
    const SSignalName& pinSignal = pin.GetSignalName();
    BuildPinConnections(pin, m_declared, m_wires);
    std::erase(m_wires, nullptr);
    if (m_splitBuses && pinSignal.d_kind == 2 && !m_wires.empty()) {
      const CHDLWire& first = *m_wires.front();
      const SSignalName& c0 = first.GetSignalName();
      const bool oneToOne = c0.d_kind != 2;
      const std::string& c0Name = NameText(first.GetNameObject());
      JoinedList bits(out, ",\n");
      SBitIterator pinBit(pinSignal.d_first, pinSignal.d_second, pinSignal.d_width);
      SBitIterator netBit(c0.d_first, c0.d_second, oneToOne ? static_cast<int>(m_wires.size()) : c0.d_width);
      for (std::size_t k = 0; pinBit.IsNot(pinBit.End()) && netBit.IsNot(netBit.End()); ++k) {
        bits.Begin();
        Append(out, indent, '.', BitName(pinName, pinBit.Current()), '(');
        // A bit of one wire each is qualified as its wire is (a global net
        // beside plain nets); the bits of one bus wire as that wire is.
        std::string net = oneToOne ? WireName(*m_wires[k], true, m_factory) : BitName(c0Name, netBit.Current());
        const SSignalName& own = oneToOne ? m_wires[k]->GetSignalName() : c0;
        QualifySignalName(net, own, m_globals.Qualifies(own), m_globals.name);
        Append(out, net, ')');
        bits.End();
        pinBit.Next();
        netBit.Next();
      }
      return;
    }
    const std::size_t start = out.size();
    bool qualified = false;
    FormatPortConnection(out, indent, pinName, true, qualified);
    if (qualified && m_globals.supplies && UsesSynopsysStyle() && UsesProjectFile()) {
      // Qualified for simulation, plain for synthesis.
      const std::string text = out.substr(start);
      out.resize(start);
      std::string plain;
      bool unused = false;
      FormatPortConnection(plain, indent, pinName, false, unused);
      for (const std::string_view line : {std::string_view("//synopsys translate_off"), std::string_view("`ifdef VB_Global"),
                                          std::string_view(text), std::string_view("`else"),
                                          std::string_view("//synopsys translate_on"), std::string_view(plain),
                                          std::string_view("//synopsys translate_off"), std::string_view("`endif"),
                                          std::string_view("//synopsys translate_on")})
        Append(out, line, kEol);
    }
  }

  // A parameter line of an instance: by name (.NAME("value")), a comment
  // where the model lacks the parameter, or, with no name, a value in the
  // device-parameter order.
  struct ParameterLine {
    const std::string* name;
    const std::string* value;
    bool comment;
  };

  static void AppendParameterLine(std::string& out, const ParameterLine& line) {
    if (line.comment) out += "// ";
    if (line.name) Append(out, '.', *line.name, '(');
    AppendQuotedValue(out, *line.value);
    if (line.name) out += ')';
    if (line.comment) Append(out, " // parameter ", *line.name, " absent in the corresponding model");
  }

  void WriteParameterValues(std::string& out, const CHDLModulePtr& instance, const CHDLModulePtr& model,
                            CIndentation& indent) {
    static const std::string kDummy = "dummy";
    std::vector<ParameterLine>& lines = m_parameterLines;
    lines.clear();
    bool allAbsent = true;
    const bool positional = UsesProjectFile() && instance->HasDeviceParameters();
    std::vector<std::string> deviceValues;  // the lines' values in the device-parameter order
    if (positional) {
      deviceValues = CollectDeviceParameterValues(instance);
      for (const std::string& value : deviceValues) lines.push_back({nullptr, &value, false});
      allAbsent = false;
    } else {
      for (const CHDLGenericPtr& generic : instance->GetGenerics()) {
        const std::string& name = NameText(generic->GetNameObject());
        const bool absent = IsGenericAbsent(model, name);
        lines.push_back({&name, &generic->GetValue(), absent});
        allAbsent = allAbsent && absent;
      }
    }
    if (model) {
      for (const CHDLGenericPtr& unset : FindUnsetModelGenerics(model, instance)) {
        lines.push_back({positional ? nullptr : &NameText(unset->GetNameObject()), &kDummy, false});
        allAbsent = false;
      }
    }
    // A value line takes a comma when a value line follows it: a comment
    // neither takes one nor leaves one dangling.
    std::size_t lastValue = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].comment) lastValue = i;
    const std::string_view absent = allAbsent ? "// " : "";
    indent.Increase();
    out += kEol;
    indent.Increase();
    Append(out, indent.text, absent, "#(", kEol);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      out += indent.text;
      AppendParameterLine(out, lines[i]);
      if (!lines[i].comment && i < lastValue) out += ',';
      out += kEol;
    }
    indent.Decrease();
    Append(out, indent.text, absent, ')', kEol, indent.text);
  }

  const SNetlistOptions& m_options;
  bool m_splitBuses;
  const GlobalSignalsUnit& m_globals;
  const DeclaredWires& m_declared;
  CBlockHierarchyNode* m_node;
  const CHDLObjectFactory& m_factory;
  std::vector<CHDLWirePtr> m_wires;  // the connections of the pin being written
  std::vector<ParameterLine> m_parameterLines;  // those of the instance being written
};

// The text of the module into `out`; with a sink, the text goes on to it
// whenever it has grown past a piece, and at the end (`out` is left empty).
void WriteModuleText(std::string& out, const CHDLModulePtr& module, CBlockHierarchyNode* node,
                     const SNetlistOptions& options, bool splitBuses, const GlobalSignalsUnit& globals,
                     const TextSink* sink) {
  const CHDLObjectFactoryPtr& factory = GetObjectFactory();
  CIndentation indent;
  for (const CHDLReferencePtr& reference : module->GetReferences()) Append(out, indent.text, reference->GetText(), kEol);
  WriteHeader(out, *module, splitBuses);
  indent.Increase();
  WritePortDeclarations(out, *module, indent, splitBuses);
  Append(out, indent.text, kEol);
  WriteParameters(out, *module, indent);
  const std::vector<CHDLWirePtr> candidates = SelectWiresToDeclare(module->GetWires(), splitBuses);
  WriteWireDeclarations(out, candidates, indent, splitBuses, globals, *factory);
  DeclaredWires declared(candidates);
  // A net that a port names is written as the port, never as a bus bit.
  for (const CHDLWirePtr& wire : std::as_const(*module).GetWires())
    if (wire && wire->GetPortNet() != CHDLWire::PortNet::kNone) declared.Add(wire);
  // A wire of a tie as the module writes it: a global net qualified by the
  // unit of the global signals, else its name, or its bit of a bus.
  const auto appendTieWire = [&](const CHDLWirePtr& wire) {
    if (const SSignalName& signal = wire->GetSignalName(); globals.Qualifies(signal)) {
      std::string name = WireName(*wire, splitBuses, *factory);
      QualifySignalName(name, signal, true, globals.name);
      out += name;
      return;
    }
    CHDLWirePtr bit = declared.Contains(wire) ? nullptr : MakeBusBitWire(wire, declared);
    AppendWireName(out, bit ? *bit : *wire, splitBuses, *factory);
  };
  for (const CHDLModule::PortTie& tie : std::as_const(*module).GetPortTies()) {
    Append(out, indent.text, "assign ");
    if (tie.targetWire) {
      appendTieWire(tie.targetWire);
    } else {
      out += tie.target;
    }
    out += " = ";
    if (tie.sourceWire) {
      appendTieWire(tie.sourceWire);
    } else {
      out += tie.source;
    }
    Append(out, ';', kEol);
  }
  Append(out, indent.text, kEol);
  InstanceWriter writer(options, splitBuses, globals, declared, node, *factory);
  const std::vector<CHDLModulePtr>& instances = module->GetInstances();
  if (sink) {
    // The text goes on in pieces of about kPiece characters.
    constexpr std::size_t kPiece = 64 * 1024;
    out.reserve(kPiece + kPiece / 4);
    for (const CHDLModulePtr& instance : instances) {
      if (out.size() >= kPiece) {
        (*sink)(out);
        out.clear();
      }
      writer.Write(out, instance, indent);
    }
  } else {
    // The text of a module of a million instances is a hundred MB: once
    // the first instances show their average length, the room for all of
    // them (and a little more) is taken at once instead of growing the
    // text by doubling, which copies it each time and leaves every smaller
    // buffer behind.
    constexpr std::size_t kSample = 1024;
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < instances.size(); ++i) {
      writer.Write(out, instances[i], indent);
      if (i + 1 == kSample && instances.size() > 4 * kSample) {
        const std::size_t average = (out.size() - start) / kSample + 1;
        out.reserve(out.size() + average * (instances.size() - kSample) / 8 * 9 + 64);
      }
    }
  }
  Append(out, kEol, "endmodule", kEol);
  if (sink) {
    (*sink)(out);
    out.clear();
  }
}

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
  IndexMap<bool> taken;  // by the wire's address
  const auto key = [](const CHDLWirePtr& wire) { return reinterpret_cast<std::uintptr_t>(wire.get()); };
  const auto choose = [&](const CHDLWirePtr& wire) {
    if (taken.TryEmplace(key(wire)).second) chosen.push_back(wire);
  };
  for (const CHDLWirePtr& wire : wires) {
    if (!wire || !wire->HasMembers()) continue;
    const std::vector<CHDLWirePtr> buses = wire->GetConnections();
    // A global net (a supply among them) is itself wherever it is met, also
    // as a member of a bus.
    if (buses.empty() || wire->GetSignalName().d_global) choose(wire);
    if (buses.size() == 1) {
      choose(buses.front());
    } else if (buses.size() > 1) {
      bool any = false;
      for (const CHDLWirePtr& bus : buses) any = any || taken.Contains(key(bus));
      if (!any) choose(buses.front());
    }
  }
  return chosen;
}

std::string BitName(const std::string& name, int index) {
  return JoinHdlNames(JoinHdlNames(name, ""), std::to_string(index));
}

std::string FormatPortListEntry(const CHDLPortPtr& port, bool splitBuses) {
  std::string entry;
  AppendPortListEntry(entry, *port, splitBuses);
  return entry;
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
                               bool splitBuses, const GlobalSignalsUnit& globals) {
  std::string out;
  WriteModuleText(out, module, node, options, splitBuses, globals, nullptr);
  return out;
}

void WriteVerilogModule(const CHDLModulePtr& module, CBlockHierarchyNode* node, const SNetlistOptions& options,
                        bool splitBuses, const GlobalSignalsUnit& globals, const TextSink& sink) {
  std::string out;
  WriteModuleText(out, module, node, options, splitBuses, globals, &sink);
}

namespace {

GlobalSignalsUnit UnitOfOption(const SNetlistOptions& options, bool qualifyGlobals) {
  if (!qualifyGlobals) return {};
  return GlobalSignalsUnit{options.Value(kOptGlobalSignalsUnit), true};
}

}  // namespace

std::string WriteVerilogModule(const CHDLModulePtr& module, CBlockHierarchyNode* node, const SNetlistOptions& options,
                               bool splitBuses, bool qualifyGlobals) {
  return WriteVerilogModule(module, node, options, splitBuses, UnitOfOption(options, qualifyGlobals));
}

void WriteVerilogModule(const CHDLModulePtr& module, CBlockHierarchyNode* node, const SNetlistOptions& options,
                        bool splitBuses, bool qualifyGlobals, const TextSink& sink) {
  WriteVerilogModule(module, node, options, splitBuses, UnitOfOption(options, qualifyGlobals), sink);
}
