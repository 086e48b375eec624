// The evaluator: the design is flattened into nodes (a net of a block
// occurrence, joined with the nets its ports meet in the parent and with the
// other global nets of its label), the gates are ordered from the inputs on,
// and each vector is propagated through them.
#include <kelmar/Kelmar.h>
#include <kelmar/PinBits.h>

#include <numeric>
#include <unordered_map>

#include "cells.h"

namespace gatedesign {

namespace {

using detail::Level;

// The outer index of pins runs parallel to cell->pins. The node numbers are kept as they were when
// the gate was found; later joins may merge them, so they go through Find before use.
struct Gate {
  const Cell* cell = nullptr;
  std::vector<std::vector<int>> pins;  // per cell pin, the node of each bit
  std::string where;
};

// A block occurrence waiting to be walked: its parent's nodes for the nets
// of each of its ports.
struct Occurrence {
  Kelmar::ContainerT<Kelmar::IBlock> block;
  std::string path;
  std::vector<std::pair<Kelmar::ContainerT<Kelmar::IPort>, std::vector<int>>> bound;
};

// A union-find over nodes: Walk creates a node per net, joins those that are electrically one, and
// collects gates and top-level ports on the way. A joined group's name and supply level are held
// at its root, so NameOf and SupplyOf need a node that Find returned.
class Flattener {
 public:
  std::string error;
  std::vector<Gate> gates;
  std::vector<int> inputNodes;
  std::vector<int> outputNodes;
  std::vector<std::string> inputNames;
  std::vector<std::string> outputNames;

  // Each step also points the node at its grandparent, which shortens later searches: the chain 3,
  // 2, 1, 0 becomes 3, 1, 0 after Find(3).
  int Find(int node) {
    while (m_parent[node] != node) node = m_parent[node] = m_parent[m_parent[node]];
    return node;
  }
  std::size_t NodeCount() const { return m_parent.size(); }
  const std::string& NameOf(int node) const { return m_names[node]; }
  // The supply level of a node's nets (-1 for none; the first supply met wins).
  int SupplyOf(int node) const { return m_supply[node]; }

  // Walks the hierarchy with an explicit stack. An occurrence is pushed only after its parent's
  // nets have nodes, since its bound ports carry those node numbers. The first error ends the
  // walk.
  bool Walk(const Kelmar::ContainerT<Kelmar::IBlock>& top) {
    std::vector<Occurrence> stack;
    stack.push_back({top, "", {}});
    bool first = true;
    while (!stack.empty() && error.empty()) {
      // Moved out before the pop, because Components pushes onto the same stack and may reallocate
      // it.
      Occurrence occurrence = std::move(stack.back());
      stack.pop_back();
      std::unordered_map<std::uint32_t, int> nodes;  // by net position
      NameNets(occurrence, nodes);
      // A pin meets its port as the design database says (kelmar/PinBits.h).
      for (const auto& [port, parentNodes] : occurrence.bound) {
        const std::vector<int> own = NodesOf(*port, nodes, occurrence.path);
        const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(parentNodes.size(), own.size());
        // The port bits before OpenBits() have no net in the parent, so they keep their own nodes.
        for (std::size_t bit = meeting.OpenBits(); bit < own.size(); ++bit)
          Join(own[bit], parentNodes[meeting.NetOfBit(bit)]);
      }
      // The stack starts with the top alone, so the first occurrence popped is the top, and only
      // its ports become inputs and outputs of the evaluation.
      if (first) TopPorts(occurrence, nodes);
      first = false;
      Components(occurrence, nodes, stack);
    }
    return error.empty();
  }

 private:
  // The three vectors grow together, as one node number indexes them all.
  int NewNode(std::string name) {
    m_parent.push_back(static_cast<int>(m_parent.size()));
    m_names.push_back(std::move(name));
    m_supply.push_back(-1);
    return m_parent.back();
  }
  // The root of a survives and gives the group its name; b's supply level is taken over only if a
  // has none. Walk passes the child's net as a, so messages name a joined net from the child's
  // side.
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (m_supply[a] < 0) m_supply[a] = m_supply[b];
    m_parent[b] = a;
  }

  void NameNets(const Occurrence& occurrence, std::unordered_map<std::uint32_t, int>& nodes) {
    Kelmar::IteratorT<Kelmar::INet> it;
    occurrence.block->GetIterNets(it);
    for (; it.IsValid(); ++it) {
      const std::string label(it->LabelView());
      int node;
      // A global net has one node for the whole design, found by label, so occurrences meet on it
      // without any port. Other nets get a new node for each occurrence, even when the block is
      // the same.
      if (it->IsGlobal()) {
        auto [found, added] = m_globals.try_emplace(label, -1);
        if (added) found->second = NewNode(label);
        node = found->second;
      } else {
        node = NewNode(occurrence.path + "/" + label);
      }
      Kelmar::BitContainerT<Kelmar::ENetType> type;
      it->GetType(type);
      // The level is set at the root because a global's node may already have been joined to
      // others. A net typed as both ground and power ends up as 1, since the power test comes
      // second.
      if (m_supply[Find(node)] < 0) {
        if (type.Contains(Kelmar::NT_GROUND) || type.Contains(Kelmar::NT_REFERENCE)) m_supply[Find(node)] = 0;
        if (type.Contains(Kelmar::NT_POWER)) m_supply[Find(node)] = 1;
      }
      nodes.emplace(it->GetPosition(), node);
    }
  }

  std::vector<int> NodesOf(const Kelmar::ITerminal& terminal, const std::unordered_map<std::uint32_t, int>& nodes,
                           const std::string& path) {
    std::vector<int> out;
    Kelmar::IteratorT<Kelmar::INet> it;
    terminal.GetIterNetsConnected(it);
    for (; it.IsValid(); ++it) {
      const auto found = nodes.find(it->GetPosition());
      // A net not in the map still yields a node, so the list keeps one entry per connected net
      // and bit positions do not shift.
      out.push_back(found != nodes.end() ? found->second : NewNode(path + "/?"));
    }
    return out;
  }

  void TopPorts(const Occurrence& occurrence, const std::unordered_map<std::uint32_t, int>& nodes) {
    Kelmar::IteratorT<Kelmar::IPort> it;
    occurrence.block->GetIterPorts(it);
    for (; it.IsValid(); ++it) {
      Kelmar::EPinType type = Kelmar::PT_NONE;
      it->GetType(type);
      Kelmar::String name;
      it->GetName(name);
      // A bidirectional port of the top is treated as an input: the vectors set it, and it is not
      // reported among the outputs.
      const bool input = type == Kelmar::PT_INPUT || type == Kelmar::PT_BIDIRECTIONAL;
      const bool output = type == Kelmar::PT_OUTPUT || type == Kelmar::PT_TRISTATE || type == Kelmar::PT_BUFFER ||
                          type == Kelmar::PT_OPENCOLLECTOR || type == Kelmar::PT_OPENEMITTER;
      if (!input && !output) continue;
      const std::vector<int> bits = NodesOf(**it, nodes, "");
      for (std::size_t i = 0; i < bits.size(); ++i) {
        // Bits are numbered in the order the nets are listed, not by the port's range: a two-net
        // port p gives p[0] and p[1], p[0] being the first net.
        const std::string bitName = bits.size() == 1 ? name.str() : name.str() + "[" + std::to_string(i) + "]";
        (input ? inputNodes : outputNodes).push_back(bits[i]);
        (input ? inputNames : outputNames).push_back(bitName);
      }
    }
  }

  // Block instances are pushed for Walk to visit later, leaf components become gates at once, and
  // any other component adds nothing.
  void Components(const Occurrence& occurrence, const std::unordered_map<std::uint32_t, int>& nodes,
                  std::vector<Occurrence>& stack) {
    Kelmar::IteratorT<Kelmar::IComp> it;
    occurrence.block->GetIterComps(it);
    for (; it.IsValid() && error.empty(); ++it) {
      Kelmar::BitContainerT<Kelmar::ECompType> type;
      it->GetType(type);
      const std::string label(it->LabelView());
      const std::string where = occurrence.path + "/" + label;
      Kelmar::ContainerT<Kelmar::IBlock> child;
      if (type.Contains(Kelmar::CT_BLOCK) && it->GetChildBlock(child)) {
        Occurrence inner{child, where, {}};
        Kelmar::ListT<Kelmar::PortPin> ports;
        Kelmar::IteratorT<Kelmar::IPin> unmatched;
        it->GetPortPins(ports, unmatched);
        // A port without a pin on this instance is not bound, so its nets inside the child stay
        // unjoined from the parent.
        for (std::size_t p = 0; p < ports.GetCount(); ++p)
          if (ports[p].pin.IsValid()) inner.bound.emplace_back(ports[p].port, NodesOf(*ports[p].pin, nodes, occurrence.path));
        stack.push_back(std::move(inner));
      } else if (type.Contains(Kelmar::CT_LEAF)) {
        std::string symbol(it->NameView());
        // The symbol may carry a suffix after a dot, which is cut off before the lookup: nand2.sym
        // is looked up as nand2. Without a dot the whole name is used.
        symbol = symbol.substr(0, symbol.find('.'));
        const Cell* cell = detail::FindCell(symbol);
        if (cell == nullptr) {
          error = where + ": the symbol " + std::string(it->NameView()) + " is no cell of the evaluator";
          return;
        }
        Gate gate{cell, {}, where};
        for (const CellPin& cellPin : cell->pins) {
          Kelmar::ContainerT<Kelmar::IPin> pin;
          std::vector<int> nets;
          if (it->GetPin(cellPin.name.c_str(), pin)) nets = NodesOf(*pin, nodes, occurrence.path);
          // The pin meets the cell's port as any pin meets its port.
          const Kelmar::PinBits meeting = Kelmar::MeetPinAndPort(nets.size(), static_cast<std::size_t>(cellPin.width));
          std::vector<int> bits;
          // A bit without a net gets a node of its own, so the pin keeps an entry for it. Such a
          // node on an input has no driver and reads as x.
          for (std::size_t bit = 0; bit < meeting.bits; ++bit) {
            const std::size_t net = meeting.NetOfBit(bit);
            bits.push_back(net != Kelmar::PinBits::npos ? nets[net] : NewNode(where + "/" + cellPin.name + " (open)"));
          }
          gate.pins.push_back(std::move(bits));
        }
        gates.push_back(std::move(gate));
      }
    }
  }

  std::vector<int> m_parent;
  std::vector<std::string> m_names;
  std::vector<int> m_supply;
  std::unordered_map<std::string, int> m_globals;
};

}  // namespace

// Opens the design, flattens it, finds one driver per node, orders the gates, then runs the
// vectors. A failure sets result.error and returns early; for a vector of the wrong length, the
// results of the vectors before it are kept.
Evaluation Evaluate(const std::string& json, const std::string& top, const std::vector<std::string>& vectors) {
  Evaluation result;
  Kelmar::CDBPI db;
  if (const Kelmar::Result opened = db.OpenCDBFromText(json, "design.json"); !opened) {
    result.error = opened.GetDescription(false).str();
    return result;
  }
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  Kelmar::ListT<Kelmar::String> names;
  db.GetListSnapshots(names);
  Kelmar::ListT<Kelmar::BlockInfo> blocks;
  Kelmar::ContainerT<Kelmar::IBlock> block;
  if (!db.GetSnapshotByName(names[0], snapshot) || !snapshot->FindBlock(top.c_str(), Kelmar::SP_EXACT, blocks) ||
      blocks.GetCount() == 0 || !snapshot->GetBlock(blocks[0].GetIndex(), block)) {
    result.error = "no block " + top;
    return result;
  }

  Flattener flat;
  if (!flat.Walk(block)) {
    result.error = flat.error;
    return result;
  }
  result.inputs = flat.inputNames;
  result.outputs = flat.outputNames;

  // Who drives each node: -1 nothing, -2 a supply, -3 - k input bit k, else a gate.
  const std::size_t count = flat.NodeCount();
  // Input bit 0 is stored as -3 and bit 2 as -5, so a value of 0 or more means a gate, which the
  // ordering below tests for.
  std::vector<int> driver(count, -1);
  // Driving a node again from the same source is accepted, as when two output bits of one gate are
  // joined. A different source is an error, including a gate or an input on a supply.
  auto drive = [&](int node, int by) {
    node = flat.Find(node);
    if (driver[node] != -1 && driver[node] != by) {
      result.error = "the net " + flat.NameOf(node) + " has two drivers";
      return;
    }
    driver[node] = by;
  };
  for (std::size_t n = 0; n < count; ++n)
    if (flat.Find(static_cast<int>(n)) == static_cast<int>(n) && flat.SupplyOf(static_cast<int>(n)) >= 0) driver[n] = -2;
  for (std::size_t k = 0; k < flat.inputNodes.size(); ++k) drive(flat.inputNodes[k], -3 - static_cast<int>(k));
  for (std::size_t g = 0; g < flat.gates.size(); ++g) {
    const Gate& gate = flat.gates[g];
    for (std::size_t p = 0; p < gate.pins.size(); ++p)
      if (gate.cell->pins[p].dir == PinDir::kOut)
        for (int node : gate.pins[p]) drive(node, static_cast<int>(g));
  }
  if (!result.error.empty()) return result;

  // The gates in an order where every gate comes after the gates it reads.
  std::vector<std::vector<int>> readers(flat.gates.size());
  std::vector<int> waiting(flat.gates.size(), 0);
  for (std::size_t g = 0; g < flat.gates.size(); ++g) {
    const Gate& gate = flat.gates[g];
    for (std::size_t p = 0; p < gate.pins.size(); ++p) {
      // INOUT pins count as read, so rdio waits for whatever drives its A.
      if (gate.cell->pins[p].dir == PinDir::kOut) continue;
      for (int node : gate.pins[p]) {
        const int by = driver[flat.Find(node)];
        // Supplies, inputs and undriven nodes have their level before any gate runs, so only gates
        // are waited for. A gate reading the same driver through two pins is listed twice and
        // counted twice, which keeps the countdown balanced.
        if (by >= 0) {
          readers[by].push_back(static_cast<int>(g));
          ++waiting[g];
        }
      }
    }
  }
  std::vector<int> order;
  for (std::size_t g = 0; g < flat.gates.size(); ++g)
    if (waiting[g] == 0) order.push_back(static_cast<int>(g));
  // The list grows while it is read, hence the index: push_back may reallocate and would
  // invalidate an iterator.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (int reader : readers[order[i]])
      if (--waiting[reader] == 0) order.push_back(reader);
  // Gates still waiting lie on a loop or behind one; the message names the first of them in gate
  // order.
  if (order.size() != flat.gates.size()) {
    for (std::size_t g = 0; g < flat.gates.size(); ++g)
      if (waiting[g] > 0) {
        result.error = "a loop of gates through " + flat.gates[g].where;
        break;
      }
    return result;
  }

  for (const std::string& vector : vectors) {
    if (vector.size() != flat.inputNodes.size()) {
      result.error = "the vector " + vector + " does not have " + std::to_string(flat.inputNodes.size()) + " bits";
      return result;
    }
    // Levels start from x for each vector, so nothing carries over from the one before, and an
    // undriven node stays x.
    std::vector<Level> level(count, detail::kX);
    for (std::size_t n = 0; n < count; ++n)
      if (driver[n] == -2) level[n] = flat.SupplyOf(static_cast<int>(n)) == 1 ? detail::k1 : detail::k0;
    // Character k belongs to input bit k, and anything but '1' counts as 0. This cannot overwrite
    // a supply, because an input on a supply node was already rejected as a second driver.
    for (std::size_t k = 0; k < vector.size(); ++k)
      level[flat.Find(flat.inputNodes[k])] = vector[k] == '1' ? detail::k1 : detail::k0;
    std::vector<std::vector<Level>> pins;
    for (int g : order) {
      const Gate& gate = flat.gates[g];
      pins.assign(gate.pins.size(), {});
      // Output pins are loaded too, though their levels are not yet known: this gives their
      // vectors the width Compute writes into.
      for (std::size_t p = 0; p < gate.pins.size(); ++p)
        for (int node : gate.pins[p]) pins[p].push_back(level[flat.Find(node)]);
      detail::Compute(*gate.cell, pins);
      for (std::size_t p = 0; p < gate.pins.size(); ++p)
        if (gate.cell->pins[p].dir == PinDir::kOut)
          for (std::size_t b = 0; b < gate.pins[p].size(); ++b) level[flat.Find(gate.pins[p][b])] = pins[p][b];
    }
    std::string outputs;
    // The level is the index into the text: k0 gives 0, k1 gives 1 and kX gives x.
    for (int node : flat.outputNodes) outputs += "01x"[level[flat.Find(node)]];
    result.results.push_back(std::move(outputs));
  }
  return result;
}

// Counts upwards with the first character as the highest bit: n = 2 gives 00, 01, 10, 11, and n =
// 0 gives one empty vector. The list has 2^n entries, so n has to stay small.
std::vector<std::string> AllVectors(std::size_t n) {
  std::vector<std::string> vectors;
  for (std::size_t i = 0; i < (std::size_t(1) << n); ++i) {
    std::string vector;
    for (std::size_t k = 0; k < n; ++k) vector += ((i >> (n - 1 - k)) & 1u) ? '1' : '0';
    vectors.push_back(std::move(vector));
  }
  return vectors;
}

}  // namespace gatedesign
