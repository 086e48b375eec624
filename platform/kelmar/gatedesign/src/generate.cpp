// The random designs. Each seed makes one circuit: a few block definitions,
// each built from gates and instances of the blocks made before it, whose
// last one (the circuit's root) the top instantiates; a circuit that reads
// global nets also gets a block that drives them, instantiated once by the
// top from its own inputs, so that no net has two drivers and no loop forms.
// Inside a block, a gate reads only nets driven before it (ports, supplies,
// global nets, outputs of earlier gates), so every output is 0 or 1.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <unordered_set>

#include "cells.h"

namespace gatedesign {

namespace {

using Json = nlohmann::ordered_json;

class Rng {
 public:
  explicit Rng(std::uint32_t seed) : m_gen(seed) {}
  int Below(std::size_t n) { return n <= 1 ? 0 : static_cast<int>(m_gen() % n); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::mt19937 m_gen;
};

// Names a netlister may meet as keywords, as names of units it writes, or
// as what it renames other names to.
const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = {
      // Verilog and SystemVerilog
      "module", "wire", "input", "output", "inout", "reg", "assign", "begin", "end", "buf", "not", "and", "or", "xor",
      "table", "force", "release", "signed", "integer", "time", "event", "cell", "config", "library", "use",
      "instance", "design", "this", "vthis", "process", "super", "logic", "bit", "int", "interface", "type", "class",
      "string", "null", "local", "ref", "const", "final", "unique", "priority", "chandle", "std", "global",
      // VHDL and VHDL-AMS
      "signal", "entity", "architecture", "port", "in", "out", "buffer", "component", "configuration", "label",
      "range", "block", "is", "of", "to", "downto", "all", "others", "open", "map", "generate", "units", "quantity",
      "terminal", "nature", "across", "through", "linkage", "bus", "register", "guarded", "postponed", "transport",
      "reject", "inertial", "severity", "report", "next", "exit", "loop", "when", "else", "case", "wait", "until",
      "after", "file", "access", "alias", "attribute", "constant", "variable", "shared", "pure", "function",
      "procedure", "package", "body", "record", "array", "subtype", "new", "group", "rem", "mod", "abs", "nand",
      "nor", "xnor", "protected", "context", "parameter", "vunit", "vmode", "assume", "assert", "cover", "sequence",
      "property", "strong", "default", "tolerance", "spectrum", "noise", "reference", "limit",
      // units and names the netlisters write, and their renamings
      "gsigdecl", "top_cfg", "work", "ieee", "std_logic", "std_logic_vector", "Leftstd_logic", "std_ulogic",
      "global_signals", "vglobal_signals", "vvthis", "boolean", "natural", "character", "real", "now",
      "rising_edge", "resolved", "note"};
  return words;
}

std::string CaseTwin(Rng& rng, const std::string& name) {
  std::string upper = name;
  std::string lower = name;
  std::string flipped = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : flipped)
    if (std::isalpha(static_cast<unsigned char>(c))) {
      c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                      : static_cast<char>(std::toupper(c));
      break;
    }
  std::vector<std::string> twins;
  for (const std::string* twin : {&upper, &lower, &flipped})
    if (*twin != name) twins.push_back(*twin);
  return twins.empty() ? name : rng.Pick(twins);
}

// The names of one kind in one scope: unique as texts.
class NameSet {
 public:
  bool Has(const std::string& name) const { return m_names.count(name) != 0; }
  void Add(const std::string& name) {
    if (m_names.insert(name).second) m_list.push_back(name);
  }
  const std::vector<std::string>& List() const { return m_list; }

 private:
  std::unordered_set<std::string> m_names;
  std::vector<std::string> m_list;
};

struct PortSpec {
  std::string name;
  PinDir dir;
  int width;
  // The nets the port lists inside its block: its width, or (a width
  // mismatch) more, whose first ones meet no bit, or fewer, which leave the
  // port's first bits on no net: an input's are then read by nothing, an
  // output's driven by nothing.
  int listed = width;
  int OpenBits() const { return listed < width ? width - listed : 0; }
  std::vector<int> undriven;  // bits of an output that nothing in the block drives (kUndrivenOutputBits)
};

struct BlockDef {
  std::string name;
  std::vector<PortSpec> ports;
};

// What the whole design shares.
struct Context {
  const Options& options;
  NameSet blocks;
  NameSet globals;
  int fresh = 0;
  Json blockList = Json::array();

  bool Has(Shape shape) const { return (options.shapes & shape) != 0; }
};

const char* PinTypeOf(PinDir dir) {
  switch (dir) {
    case PinDir::kIn:
      return "input";
    case PinDir::kOut:
      return "output";
    case PinDir::kInOut:
      return "bidirectional";
  }
  return "input";
}

// Draws a name: fresh, a keyword, a case twin or another odd form, as the
// shapes allow. `seen` are names of the scope a twin is made from.
std::string Candidate(Context& ctx, Rng& rng, const std::string& prefix, const std::vector<std::string>& names) {
  std::vector<std::string> seen;  // without their ranges: a bracket comes only from the shapes that want it
  for (const std::string& name : names)
    if (const std::size_t cut = name.find_first_of(",[("); cut != 0) seen.push_back(name.substr(0, cut));
  const int r = rng.Below(100);
  if (r < 45) return prefix + std::to_string(++ctx.fresh);
  if (r < 68 && ctx.Has(kKeywordNames)) return rng.Pick(Words());
  if (r < 82 && ctx.Has(kCaseTwins) && !seen.empty()) return CaseTwin(rng, rng.Pick(seen));
  if (r < 87 && ctx.Has(kKeywordNames)) return rng.Pick(Cells()).name;
  if (r < 91 && ctx.Has(kKeywordNames) && !seen.empty()) {
    const std::string& other = rng.Pick(seen);
    return rng.Chance(50) ? "v" + other : other + "_no_port";
  }
  if (r < 96 && ctx.Has(kKeywordNames)) {
    switch (rng.Below(3)) {
      case 0:
        return std::to_string(rng.Below(10)) + prefix + std::to_string(++ctx.fresh);
      case 1:
        return prefix + "." + std::to_string(++ctx.fresh);
      default:
        return prefix + "$" + std::to_string(++ctx.fresh);
    }
  }
  return prefix + std::to_string(++ctx.fresh);
}

// A name of `set` not yet taken, recorded there.
std::string Take(Context& ctx, Rng& rng, NameSet& set, const std::string& prefix, const std::vector<std::string>& seen,
                 const std::unordered_set<std::string>& refused = {}) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    std::string name = Candidate(ctx, rng, prefix, seen);
    if (!name.empty() && !set.Has(name) && refused.count(name) == 0) {
      set.Add(name);
      return name;
    }
  }
  std::string name = prefix + std::to_string(++ctx.fresh);
  set.Add(name);
  return name;
}

// The base of a name with a bracketed range ("D" of "D[1:0]"), or the name.
std::string BaseOf(const std::string& name) { return name.substr(0, name.find_first_of("[(")); }

class BlockBuilder {
 public:
  BlockBuilder(Context& ctx, Rng& rng, std::string name) : m_ctx(ctx), m_rng(rng) {
    m_block["name"] = std::move(name);
    m_block["nets"] = Json::array();
    m_block["buses"] = Json::array();
    m_block["ports"] = Json::array();
    m_block["components"] = Json::array();
  }

  // The block's ports with their nets, in the order of `def`: inputs and
  // INOUT ports get nets now, outputs once the gates drive theirs.
  void Ports(const BlockDef& def, bool topPorts) {
    for (const PortSpec& port : def.ports) {
      m_portNames.Add(port.name);
      Json entry{{"name", port.name}, {"type", PinTypeOf(port.dir)}};
      m_block["ports"].push_back(entry);
      m_ports.push_back(port);
      if (port.dir == PinDir::kOut) continue;
      std::vector<int> nets;
      Json& conn = m_block["ports"].back();
      if (port.width == 1 && port.listed == 1) {
        const bool byName = topPorts || (m_rng.Chance(40) && !m_nets.Has(port.name));
        const int net = byName ? AddNet(port.name) : NewNet();
        nets.push_back(net);
        if (!topPorts && (!byName || m_rng.Chance(50))) conn["net"] = Label(net);
      } else {
        // The first nets of a list longer than the port meet no bit:
        // nothing drives them, so nothing reads them.
        std::vector<int> listed;
        for (int i = port.width; i < port.listed; ++i) listed.push_back(NewNet());
        for (int i = 0; i < std::min(port.width, port.listed); ++i) nets.push_back(NewNet());
        listed.insert(listed.end(), nets.begin(), nets.end());
        Connect(conn, listed, port.name, true);
      }
      for (int net : nets) {
        m_avail.push_back(net);
        m_inputNets.push_back(net);
      }
    }
  }

  // Global nets the block may read: supplies and those of the circuit.
  void Globals(const std::vector<std::string>& signals) {
    if (m_ctx.Has(kSupplies) && m_rng.Chance(60)) {
      const int count = 1 + m_rng.Below(2);
      for (int i = 0; i < count; ++i) {
        static const std::vector<std::pair<std::string, std::string>> kSupplyNets = {
            {"GND", "ground"}, {"gnd", "ground"}, {"VDD", "power"}, {"Vdd", "power"}};
        const auto& [label, type] = m_rng.Pick(kSupplyNets);
        if (m_nets.Has(label)) continue;
        m_avail.push_back(AddNet(label, type));
      }
    }
    for (const std::string& label : signals)
      if (!m_nets.Has(label) && m_rng.Chance(60)) m_avail.push_back(AddNet(label, "", true));
  }

  // A gate or block instance: its inputs read nets driven before it, its
  // outputs drive new nets.
  void Instance(const std::string& symbol, const BlockDef* child, const std::vector<CellPin>& pins) {
    Json comp;
    std::vector<std::string> seen = m_nets.List();
    if (m_ctx.Has(kPlainLabels) && !m_underscoredBases.empty() && m_rng.Chance(40) &&
        !m_comps.Has(m_underscoredBases.back())) {
      comp["label"] = m_underscoredBases.back();  // x beside a bus x_[1:0] and a net x
      m_comps.Add(m_underscoredBases.back());
    } else if (!seen.empty() && m_rng.Chance(8) && !m_comps.Has(seen.back())) {
      comp["label"] = seen.back();  // an instance named like a net of its block
      m_comps.Add(seen.back());
    } else {
      comp["label"] = Take(m_ctx, m_rng, m_comps, "U", seen);
    }
    if (child != nullptr) {
      comp["block"] = child->name;
    } else {
      comp["name"] = symbol + m_ctx.options.symbolSuffix;
      if (!m_ctx.options.leafAttributes.empty()) {
        Json attributes = Json::object();
        for (const auto& [name, value] : m_ctx.options.leafAttributes) attributes[name] = value;
        comp["attributes"] = attributes;
      }
    }
    comp["pins"] = Json::array();
    std::vector<int> driven;
    std::vector<int> ownDrivers;  // nets of output bits the child leaves undriven: a gate here drives them
    for (std::size_t p = 0; p < pins.size(); ++p) {
      const CellPin& pin = pins[p];
      Json entry{{"name", pin.name}, {"type", PinTypeOf(pin.dir)}};
      // The port's first bits that no net inside the child is on.
      const int open = child != nullptr ? child->ports[p].OpenBits() : 0;
      // (A cell's pins keep their widths: a Verilog cell would pad or cut a connection of another width.)
      const int count = child != nullptr ? PinNetCount(pin, open) : pin.width;
      std::vector<int> nets;
      if (pin.dir == PinDir::kOut) {
        // Net i meets bit i + width - count: one on no bit, or on a bit
        // that nothing inside drives, is driven by nothing.
        for (int i = 0; i < count; ++i) {
          nets.push_back(NewNet());
          if (i + pin.width - count >= open) driven.push_back(nets.back());
        }
        // A bit the child leaves undriven (kUndrivenOutputBits) that meets a net here: a gate drives it.
        if (child != nullptr)
          for (int bit : child->ports[p].undriven)
            if (const int at = bit - (pin.width - count); at >= 0 && at < count) ownDrivers.push_back(nets[at]);
      } else if (const auto* bus = pin.width > 1 && count == pin.width && m_rng.Chance(35) ? ReadableBus(pin.width)
                                                                                            : nullptr) {
        entry["bus"] = bus->first;
        comp["pins"].push_back(entry);
        continue;
      } else {
        for (int i = 0; i < count; ++i) nets.push_back(ReadableNet(pin.dir == PinDir::kInOut));
      }
      if (pin.width == 1 && count == 1) {
        entry["net"] = Label(nets[0]);
      } else {
        Connect(entry, nets, pin.name, pin.dir == PinDir::kOut);
      }
      comp["pins"].push_back(entry);
    }
    m_block["components"].push_back(comp);
    // A gate drives each net the child leaves undriven, from a net driven before the instance.
    for (int net : ownDrivers) {
      Json gate{{"label", Take(m_ctx, m_rng, m_comps, "U", m_nets.List())},
                {"name", std::string(m_rng.Chance(50) ? "inv" : "buf") + m_ctx.options.symbolSuffix},
                {"pins", Json::array({Json{{"name", "A"}, {"type", "input"}, {"net", Label(m_rng.Pick(m_avail))}},
                                      Json{{"name", "Y"}, {"type", "output"}, {"net", Label(net)}}})}};
      if (!m_ctx.options.leafAttributes.empty()) {
        Json attributes = Json::object();
        for (const auto& [name, value] : m_ctx.options.leafAttributes) attributes[name] = value;
        gate["attributes"] = attributes;
      }
      m_block["components"].push_back(std::move(gate));
    }
    m_avail.insert(m_avail.end(), driven.begin(), driven.end());
    m_driven.insert(m_driven.end(), driven.begin(), driven.end());
  }

  // The output ports, on nets the gates drive (or, as feed-throughs, on an
  // input port's net).
  void Outputs() {
    std::size_t next = 0;
    std::vector<int> order = m_driven;
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[m_rng.Below(i)]);
    for (std::size_t p = 0; p < m_ports.size(); ++p) {
      const PortSpec& port = m_ports[p];
      if (port.dir != PinDir::kOut) continue;
      std::vector<int> nets;
      if (port.listed > 1 && m_rng.Chance(40)) {
        // The members of a bus that gates drive.
        const std::unordered_set<int> driven(m_driven.begin(), m_driven.end());
        for (const auto& [label, members] : m_buses)
          if (static_cast<int>(members.size()) == port.listed &&
              std::all_of(members.begin(), members.end(), [&](int net) { return driven.count(net) != 0; })) {
            nets = members;
            break;
          }
      }
      for (int i = static_cast<int>(nets.size()); i < port.listed; ++i) {
        if ((m_ctx.Has(kFeedThroughs) && m_rng.Chance(8)) || order.empty()) {
          nets.push_back(m_rng.Pick(m_inputNets));
        } else {
          nets.push_back(order[next++ % order.size()]);
        }
      }
      if (m_ctx.Has(kUndrivenOutputBits) && port.width > 1 && port.listed == port.width &&
          static_cast<int>(nets.size()) == port.width && m_rng.Chance(35)) {
        // One bit on a net of its own that nothing here drives.
        const int bit = m_rng.Below(port.width);
        nets[bit] = NewNet();
        m_ports[p].undriven.push_back(bit);
      }
      Json& conn = m_block["ports"][p];
      if (port.width == 1 && port.listed == 1) {
        conn["net"] = Label(nets[0]);
      } else {
        Connect(conn, nets, port.name, false);
      }
    }
  }

  // How many nets a block instance's pin lists: its width, or (a width
  // mismatch) more or fewer; an input pin leaves open only port bits that
  // `open` says no net inside is on, so that nothing reads an open bit.
  int PinNetCount(const CellPin& pin, int open) {
    if (!m_ctx.Has(kWidthMismatches) || !m_rng.Chance(25)) return pin.width;
    const int fewest = pin.dir == PinDir::kOut ? 1 : pin.width - open;
    if (fewest < pin.width && m_rng.Chance(50)) return fewest + m_rng.Below(static_cast<std::size_t>(pin.width - fewest));
    return pin.width + 1 + m_rng.Below(2);
  }

  // Labels that the block's new nets do not take (nets added after it is made).
  void Refuse(const std::vector<std::string>& labels) { m_refused.insert(labels.begin(), labels.end()); }

  Json Finish() {
    if (m_block["buses"].empty()) m_block.erase("buses");
    return std::move(m_block);
  }

  const std::vector<std::string>& NetLabels() const { return m_nets.List(); }
  // The ports as built, with the bits of outputs that nothing drives.
  const std::vector<PortSpec>& BuiltPorts() const { return m_ports; }

 private:
  int AddNet(const std::string& label, const std::string& type = "", bool global = false) {
    m_nets.Add(label);
    m_labels.push_back(label);
    m_supply.push_back(!type.empty() || global);
    if (type.empty() && !global) {
      m_block["nets"].push_back(label);
    } else {
      Json net{{"label", label}};
      if (global || !type.empty()) net["global"] = true;
      if (!type.empty()) net["type"] = type;
      m_block["nets"].push_back(net);
    }
    return static_cast<int>(m_labels.size()) - 1;
  }

  int NewNet() {
    std::string label;
    if (m_ctx.Has(kPlainLabels) && m_rng.Chance(8)) {
      static const char* const kForms[] = {"(b)", ",m", "(x,y)", "[a]"};
      label = "n" + std::to_string(++m_ctx.fresh) + kForms[m_rng.Below(4)];
      if (m_rng.Chance(25)) label = "((" + label + "))";
      if (m_nets.Has(label)) label.clear();
    }
    if (m_ctx.Has(kBitNames) && !m_busBases.empty() && m_rng.Chance(6)) {
      const std::string& base = m_rng.Pick(m_busBases);
      static const char* const kForms[] = {"[0]", "(0)", "0", "[1]", "1"};
      label = base + kForms[m_rng.Below(5)];
      if (m_nets.Has(label)) label.clear();
    }
    if (label.empty()) {
      std::vector<std::string> seen = m_nets.List();
      seen.insert(seen.end(), m_portNames.List().begin(), m_portNames.List().end());
      label = Take(m_ctx, m_rng, m_nets, "n", seen, m_refused);
      m_nets.Add(label);
    }
    return AddNet(label);
  }

  const std::string& Label(int net) const { return m_labels[net]; }

  // A driven net for a pin to read; an INOUT pin likes supplies and the
  // nets of input ports.
  int ReadableNet(bool inout) {
    if (inout && m_rng.Chance(50)) {
      std::vector<int> liked = m_inputNets;
      for (std::size_t n = 0; n < m_supply.size(); ++n)
        if (m_supply[n]) liked.push_back(static_cast<int>(n));
      if (!liked.empty()) return m_rng.Pick(liked);
    }
    return m_rng.Pick(m_avail);
  }

  // A bus of the block of that width whose members a pin may read.
  const std::pair<std::string, std::vector<int>>* ReadableBus(int width) {
    std::unordered_set<int> readable(m_avail.begin(), m_avail.end());
    std::vector<const std::pair<std::string, std::vector<int>>*> found;
    for (const auto& bus : m_buses)
      if (static_cast<int>(bus.second.size()) == width &&
          std::all_of(bus.second.begin(), bus.second.end(), [&](int net) { return readable.count(net) != 0; }))
        found.push_back(&bus);
    return found.empty() ? nullptr : found[m_rng.Below(found.size())];
  }

  // The connection of a multi-bit pin or port to `nets`: a bus (one of the
  // block's whose members they are, or a new one) or a list of nets.
  void Connect(Json& entry, const std::vector<int>& nets, const std::string& terminal, bool freshNets) {
    const int form = m_rng.Below(100);
    if (m_ctx.Has(kPinNetLists) && form < 30) {
      Json list = Json::array();
      for (int net : nets) list.push_back(Label(net));
      entry["nets"] = list;
      if (m_rng.Chance(50)) entry["width"] = nets.size();
      return;
    }
    if (!freshNets)
      for (const auto& [label, members] : m_buses)
        if (members == nets && m_rng.Chance(70)) {
          entry["bus"] = label;
          return;
        }
    entry["bus"] = NewBus(nets, terminal);
  }

  std::string NewBus(const std::vector<int>& nets, const std::string& terminal) {
    const std::string range = "[" + std::to_string(nets.size() - 1) + ":0]";
    std::string label;
    // Named like the terminal, or like a one-bit port of the block.
    if (terminal.find('[') != std::string::npos && !m_busLabels.Has(terminal) && m_bases.count(BaseOf(terminal)) == 0 &&
        m_rng.Chance(40) && static_cast<int>(nets.size()) == WidthOf(terminal))
      label = terminal;
    if (label.empty() && m_ctx.Has(kPortBesideBus) && m_rng.Chance(15)) {
      std::vector<std::string> scalars;
      for (const PortSpec& port : m_ports)
        if (port.width == 1 && port.name.find_first_of("[(") == std::string::npos) scalars.push_back(port.name);
      if (!scalars.empty()) label = m_rng.Pick(scalars) + range;
      if (m_busLabels.Has(label) || m_nets.Has(label) || m_bases.count(BaseOf(label)) != 0) label.clear();
    }
    if (label.empty() && m_ctx.Has(kPlainLabels) && m_rng.Chance(25)) {
      // A base ending in an underscore, made of a plain net's label: x_[1:0] beside the net x.
      std::vector<std::string> plain;
      for (const std::string& net : m_nets.List())
        if (net.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos) plain.push_back(net);
      if (!plain.empty()) {
        const std::string base = m_rng.Pick(plain) + "_";
        label = base + range;
        if (m_bases.count(base) != 0 || m_busLabels.Has(label) || m_nets.Has(label)) {
          label.clear();
        } else {
          m_underscoredBases.push_back(base.substr(0, base.size() - 1));
        }
      }
    }
    while (label.empty()) {
      // A base that no other bus of the block has: buses of one base are one bus to a netlister.
      std::vector<std::string> seen = m_nets.List();
      std::string base = Candidate(m_ctx, m_rng, "b", seen);
      if (base.empty() || base.find_first_of("[(") != std::string::npos || m_bases.count(base) != 0) continue;
      label = base + range;
      if (m_busLabels.Has(label) || m_nets.Has(label)) label.clear();
    }
    m_busLabels.Add(label);
    m_bases.insert(BaseOf(label));
    m_busBases.push_back(BaseOf(label));
    Json members = Json::array();
    for (int net : nets) members.push_back(Label(net));
    m_block["buses"].push_back(Json{{"label", label}, {"nets", members}});
    m_buses.emplace_back(label, nets);
    return label;
  }

  static int WidthOf(const std::string& name) {
    const std::size_t open = name.find('[');
    const std::size_t colon = name.find(':', open);
    if (open == std::string::npos || colon == std::string::npos) return 1;
    const long long first = std::stoll(name.substr(open + 1, colon - open - 1));
    const long long second = std::stoll(name.substr(colon + 1));
    return static_cast<int>((first > second ? first - second : second - first) + 1);
  }

  Context& m_ctx;
  Rng& m_rng;
  Json m_block;
  NameSet m_nets;
  NameSet m_comps;
  NameSet m_busLabels;
  NameSet m_portNames;
  std::unordered_set<std::string> m_refused;  // labels no new net takes
  std::unordered_set<std::string> m_bases;
  std::vector<std::string> m_busBases;
  std::vector<std::string> m_underscoredBases;  // x of the buses x_[..]: a label an instance may take
  std::vector<std::string> m_labels;  // by net number
  std::vector<bool> m_supply;         // global or supply: no output goes on it
  std::vector<PortSpec> m_ports;
  std::vector<std::pair<std::string, std::vector<int>>> m_buses;
  std::vector<int> m_avail;      // nets a pin may read
  std::vector<int> m_inputNets;  // nets of input and INOUT ports
  std::vector<int> m_driven;     // nets the gates drive
};

// A port of the given width and direction named by the rules of the shapes.
PortSpec MakePort(Context& ctx, Rng& rng, NameSet& names, PinDir dir, int width) {
  const std::vector<std::string>& seen = names.List();
  for (;;) {
    std::string base = Candidate(ctx, rng, "p", seen);
    if (base.find_first_of("[(") != std::string::npos) continue;
    std::string name = base;
    bool widthOfRange = false;  // the name's range sets the port's width
    if (width > 1 || (ctx.Has(kOddRanges) && rng.Chance(8))) {
      long long low = 0;
      bool ascending = false;
      if (ctx.Has(kOddRanges)) {
        const int form = rng.Below(100);
        if (form < 10) low = 1000000000;
        if (form >= 10 && form < 30) low = rng.Below(6);
        ascending = form >= 20 && form < 35;
        if (form >= 35 && form < 45 && width > 1) low = -1;  // no range: the bus gives the width
      }
      if (low >= 0) {
        widthOfRange = low != 1000000000;
        const long long high = low + width - 1;
        name += ascending ? "[" + std::to_string(low) + ":" + std::to_string(high) + "]"
                          : "[" + std::to_string(high) + ":" + std::to_string(low) + "]";
      }
    }
    if (names.Has(name)) continue;
    names.Add(name);
    PortSpec port{name, dir, width};
    // A range that sets the port's width may list another number of nets
    // (one no vector can index counts as wide as its nets, so it cannot).
    if (ctx.Has(kWidthMismatches) && widthOfRange && rng.Chance(30))
      port.listed = width > 1 && rng.Chance(50) ? 1 + rng.Below(static_cast<std::size_t>(width - 1))
                                                : width + 1 + rng.Below(2);
    return port;
  }
}

BlockDef MakeDef(Context& ctx, Rng& rng, const std::string& name) {
  BlockDef def{name, {}};
  NameSet names;
  auto width = [&] {
    const int r = rng.Below(10);
    return r < 6 ? 1 : (r < 9 ? 2 : 3);
  };
  const int inputs = 1 + rng.Below(3);
  for (int i = 0; i < inputs; ++i) def.ports.push_back(MakePort(ctx, rng, names, PinDir::kIn, width()));
  if (ctx.Has(kInOut) && rng.Chance(40)) def.ports.push_back(MakePort(ctx, rng, names, PinDir::kInOut, width()));
  const int outputs = 1 + rng.Below(3);
  for (int i = 0; i < outputs; ++i) def.ports.push_back(MakePort(ctx, rng, names, PinDir::kOut, width()));
  for (std::size_t i = def.ports.size(); i > 1; --i) std::swap(def.ports[i - 1], def.ports[rng.Below(i)]);
  return def;
}

std::string BlockName(Context& ctx, Rng& rng) {
  std::unordered_set<std::string> refused{ctx.options.top};
  for (const Cell& cell : Cells()) refused.insert(cell.name);
  return Take(ctx, rng, ctx.blocks, "blk", ctx.blocks.List(), refused);
}

std::vector<CellPin> PinsOf(const BlockDef& def) {
  std::vector<CellPin> pins;
  for (const PortSpec& port : def.ports) pins.push_back({port.name, port.dir, port.width});
  return pins;
}

// The gates and instances of a block.
void Fill(Context& ctx, Rng& rng, BlockBuilder& builder, const std::vector<BlockDef>& children) {
  const int count = 2 + rng.Below(4);
  for (int i = 0; i < count; ++i) {
    if (!children.empty() && rng.Chance(35)) {
      const BlockDef& child = rng.Pick(children);
      builder.Instance("", &child, PinsOf(child));
      continue;
    }
    const Cell* cell = nullptr;
    do cell = &rng.Pick(Cells());
    while (cell->name == "rdio" && !ctx.Has(kInOut));
    builder.Instance(cell->name, nullptr, cell->pins);
  }
}

struct Circuit {
  BlockDef root;
  BlockDef driver;  // drives the circuit's global nets; no ports when there are none
};

Circuit MakeCircuit(Context& ctx, Rng& rng) {
  std::vector<std::string> signals;
  if (ctx.Has(kGlobalNets) && rng.Chance(60)) {
    const int count = 1 + rng.Below(2);
    for (int i = 0; i < count; ++i) {
      std::string label = Take(ctx, rng, ctx.globals, "g", ctx.globals.List());
      signals.push_back(label);
    }
  }
  std::vector<BlockDef> defs;
  const int levels = 1 + rng.Below(3);
  for (int level = 0; level < levels; ++level) {
    BlockDef def = MakeDef(ctx, rng, BlockName(ctx, rng));
    BlockBuilder builder(ctx, rng, def.name);
    builder.Ports(def, false);
    builder.Globals(signals);
    Fill(ctx, rng, builder, defs);
    builder.Outputs();
    def.ports = builder.BuiltPorts();
    ctx.blockList.push_back(builder.Finish());
    defs.push_back(std::move(def));
  }
  Circuit circuit{defs.back(), {}};
  if (!signals.empty()) {
    circuit.driver.name = BlockName(ctx, rng);
    NameSet names;
    // A port is a net of its block beside the global nets: its name is none of theirs.
    for (std::size_t i = 0; i < signals.size(); ++i) {
      PortSpec port;
      do port = MakePort(ctx, rng, names, PinDir::kIn, 1);
      while (std::find(signals.begin(), signals.end(), port.name) != signals.end());
      port.listed = port.width;  // the buffer reads the port's one net
      circuit.driver.ports.push_back(std::move(port));
    }
    BlockBuilder builder(ctx, rng, circuit.driver.name);
    builder.Refuse(signals);
    builder.Ports(circuit.driver, false);
    Json block = builder.Finish();
    for (std::size_t i = 0; i < signals.size(); ++i) {
      block["nets"].push_back(Json{{"label", signals[i]}, {"global", true}});
      const std::string in = block["ports"][i].contains("net") ? block["ports"][i]["net"].get<std::string>()
                                                                 : circuit.driver.ports[i].name;
      block["components"].push_back(
          Json{{"label", "D" + std::to_string(i)},
               {"name", std::string(rng.Chance(50) ? "inv" : "buf") + ctx.options.symbolSuffix},
               {"pins", Json::array({Json{{"name", "A"}, {"type", "input"}, {"net", in}},
                                     Json{{"name", "Y"}, {"type", "output"}, {"net", signals[i]}}})}});
      if (!ctx.options.leafAttributes.empty())
        for (const auto& [name, value] : ctx.options.leafAttributes)
          block["components"].back()["attributes"][name] = value;
    }
    ctx.blockList.push_back(std::move(block));
  }
  return circuit;
}

}  // namespace

Design MakeRandomDesign(const Options& options) {
  Context ctx{options, {}, {}, 0, Json::array()};
  ctx.blocks.Add(options.top);
  Design design;
  design.top = options.top;

  // The top: one-bit ports only; each circuit's root and driver below it.
  Json top{{"name", options.top}, {"nets", Json::array()}, {"buses", Json::array()}, {"ports", Json::array()},
           {"components", Json::array()}};
  NameSet topNames;
  int busCount = 0;
  int spareCount = 0;
  auto topPort = [&](const std::string& prefix, std::vector<std::string>& list, const char* type) {
    const std::string name = prefix + std::to_string(list.size());
    list.push_back(name);
    top["nets"].push_back(name);
    top["ports"].push_back(Json{{"name", name}, {"type", type}});
    return name;
  };
  for (std::size_t s = 0; s < options.seeds.size(); ++s) {
    Rng rng(options.seeds[s]);
    const Circuit circuit = MakeCircuit(ctx, rng);
    const std::size_t firstOutput = design.outputs.size();
    const std::size_t firstInput = design.inputs.size();
    std::vector<std::string> ownDrivers;  // outputs of the root's bits that nothing in it drives
    for (const BlockDef* def : {&circuit.root, &circuit.driver}) {
      if (def->ports.empty()) continue;
      Json comp{{"label", (def == &circuit.root ? "C" : "G") + std::to_string(s)}, {"block", def->name},
                {"pins", Json::array()}};
      for (const PortSpec& port : def->ports) {
        const bool output = port.dir == PinDir::kOut;
        // The pin's nets meet the port from the last bit: `from` is the
        // first bit with a net (an output's bits that nothing inside drives
        // have none), and `lead` nets before them meet no bit. A width
        // mismatch moves either.
        int from = output ? port.OpenBits() : 0;
        int lead = 0;
        if (ctx.Has(kWidthMismatches) && rng.Chance(25)) {
          if (rng.Chance(50))
            lead = 1 + rng.Below(2);
          else
            from = output ? from + rng.Below(static_cast<std::size_t>(port.width - from))
                          : rng.Below(static_cast<std::size_t>(port.OpenBits() + 1));
        }
        std::vector<std::string> nets;
        for (int i = 0; i < lead; ++i) {
          if (!output) {
            nets.push_back(topPort("in", design.inputs, "input"));
            continue;
          }
          nets.push_back("nc" + std::to_string(++spareCount));  // read by nothing: no output of the top
          top["nets"].push_back(nets.back());
        }
        for (int i = from; i < port.width; ++i)
          nets.push_back(output ? topPort("out", design.outputs, "output") : topPort("in", design.inputs, "input"));
        for (int bit : port.undriven)
          if (bit >= from) ownDrivers.push_back(nets[lead + bit - from]);
        Json pin{{"name", port.name}, {"type", PinTypeOf(port.dir)}};
        if (nets.size() == 1) {
          pin["net"] = nets[0];
        } else if (ctx.Has(kPinNetLists) && rng.Chance(40)) {
          pin["nets"] = nets;
          if (rng.Chance(50)) pin["width"] = nets.size();
        } else {
          const std::string label = "K" + std::to_string(++busCount) + "[" + std::to_string(nets.size() - 1) + ":0]";
          top["buses"].push_back(Json{{"label", label}, {"nets", nets}});
          pin["bus"] = label;
        }
        comp["pins"].push_back(pin);
      }
      top["components"].push_back(comp);
    }
    // The top drives them from the circuit's first input (gates G<s>_<k>).
    for (std::size_t k = 0; k < ownDrivers.size(); ++k) {
      const std::string& net = ownDrivers[k];
      Json gate{{"label", "G" + std::to_string(s) + "_" + std::to_string(k + 1)},
                {"name", std::string("buf") + options.symbolSuffix},
                {"pins", Json::array({Json{{"name", "A"}, {"type", "input"}, {"net", design.inputs[firstInput]}},
                                      Json{{"name", "Y"}, {"type", "output"}, {"net", net}}})}};
      if (!options.leafAttributes.empty())
        for (const auto& [name, value] : options.leafAttributes) gate["attributes"][name] = value;
      top["components"].push_back(std::move(gate));
    }
    design.circuitOutputs.emplace_back(firstOutput, design.outputs.size() - firstOutput);
  }
  if (top["buses"].empty()) top.erase("buses");

  Json file{{"version", 1}, {"blocks", Json::array()}};
  file["blocks"].push_back(std::move(top));
  for (Json& block : ctx.blockList) file["blocks"].push_back(std::move(block));
  design.json = file.dump(1) + "\n";

  Rng rng(options.seeds.empty() ? 0 : options.seeds.front() ^ 0x5bd1e995u);
  design.vectors.push_back(std::string(design.inputs.size(), '0'));
  design.vectors.push_back(std::string(design.inputs.size(), '1'));
  for (int v = 0; v < options.vectors; ++v) {
    std::string vector;
    for (std::size_t i = 0; i < design.inputs.size(); ++i) vector += rng.Chance(50) ? '1' : '0';
    design.vectors.push_back(std::move(vector));
  }
  return design;
}

}  // namespace gatedesign
