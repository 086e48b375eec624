// Building designs in code: the builder keeps the design file's text form
// and writes it; the loader checks it when it is opened.
#include <nlohmann/json.hpp>

#include "model.h"
#include "port/textfile.h"

namespace Kelmar {

using json = nlohmann::ordered_json;

// Collects a design as one JSON tree and turns it into text on request. DesignBuilder adds
// snapshots and blocks; the Block and Comp handles it gives out hold the owner and array indices,
// and each call on a handle finds its node again from the root through BlockAt or CompAt. Indices
// survive the growth of the arrays, where references into them would not. The setters return the
// handle they were called on, so calls can be chained.
struct DesignBuilder::Impl {
  json snapshots = json::array();
  bool named = false;  // a snapshot was started explicitly

  json& SnapshotAt(std::size_t s) { return snapshots[s]; }
  // On a non-const array an index past the end makes nlohmann add null elements instead of
  // failing, so indices must come from AddBlock and AddComp.
  json& BlockAt(std::size_t s, std::size_t b) { return snapshots[s]["blocks"][b]; }
  json& CompAt(std::size_t s, std::size_t b, std::size_t c) { return BlockAt(s, b)["components"][c]; }
};

namespace {

// The list appears in the output only once something needs it. An ordered_json object keeps its
// members in a vector, so the returned reference holds only until another key is added to the
// object.
json& ListOf(json& object, const char* key) {
  json& list = object[key];
  if (list.is_null()) list = json::array();
  return list;
}

void AddAttr(json& object, const std::string& name, const std::string& value, EAttributeType type) {
  json entry = json::array({name, value});
  // The default type is left implicit: ("W", "2") becomes ["W", "2"], and any other type adds its
  // number as a third element. A repeated name is appended, not replaced.
  if (type != AT_INSTANCE) entry.push_back(static_cast<int>(type));
  ListOf(object, "attributes").push_back(std::move(entry));
}

template <typename E>
json TypeList(std::initializer_list<E> types) {
  json list = json::array();
  // Enum values are written as numbers, so renumbering an enum changes what existing files mean.
  for (E t : types) list.push_back(static_cast<int>(t));
  return list;
}

}  // namespace

DesignBuilder::DesignBuilder() : m_impl(std::make_unique<Impl>()) {}
DesignBuilder::~DesignBuilder() = default;

DesignBuilder& DesignBuilder::Snapshot(const std::string& name) {
  // Only the first call clears the array; later ones append. Block and Comp handles taken before
  // it must not be used afterwards, as their indices refer to the discarded array.
  if (!m_impl->named) m_impl->snapshots = json::array();  // blocks made before go with the default
  m_impl->named = true;
  m_impl->snapshots.push_back(json{{"name", name}, {"blocks", json::array()}});
  return *this;
}

DesignBuilder::Block DesignBuilder::AddBlock(const std::string& name) {
  // The implicit snapshot leaves `named` false, which lets ToJson() choose the short form.
  if (m_impl->snapshots.empty()) m_impl->snapshots.push_back(json{{"name", "SkD"}, {"blocks", json::array()}});
  std::size_t s = m_impl->snapshots.size() - 1;
  json& blocks = m_impl->snapshots[s]["blocks"];
  blocks.push_back(json{{"name", name}});
  return Block(this, s, blocks.size() - 1);
}

std::string DesignBuilder::ToJson(bool pretty) const {
  json root;
  root["version"] = 1;
  // Without an explicit snapshot the blocks stand directly under the root and the default's name
  // is not written; one call to Snapshot() is enough to get the "snapshots" form. An empty builder
  // gives an empty "blocks" list.
  if (!m_impl->named && m_impl->snapshots.size() <= 1) {
    root["blocks"] = m_impl->snapshots.empty() ? json::array() : m_impl->snapshots[0]["blocks"];
  } else {
    root["snapshots"] = m_impl->snapshots;
  }
  // An indent of -1 puts everything on one line, 1 indents by one space per level. dump() throws
  // when a stored string is not valid UTF-8.
  return root.dump(pretty ? 1 : -1, ' ') + "\n";
}

bool DesignBuilder::Write(const std::string& path, bool pretty) const {
  // The text is complete before the file is touched, so an exception from ToJson() leaves the path
  // alone.
  return port::WriteFileAtomically(path, ToJson(pretty));
}

// --- blocks ----------------------------------------------------------------

using Block = DesignBuilder::Block;
using Comp = DesignBuilder::Comp;

Block& Block::Attr(const std::string& name, const std::string& value, EAttributeType type) {
  AddAttr(m_owner->m_impl->BlockAt(m_snapshot, m_block), name, value, type);
  return *this;
}

Block& Block::Type(std::initializer_list<EBlockType> types) {
  // Assignment replaces the types of an earlier call, whereas Attr() accumulates.
  m_owner->m_impl->BlockAt(m_snapshot, m_block)["type"] = TypeList(types);
  return *this;
}

Block& Block::Group(const std::string& name, const std::string& internalId, EGroupType type) {
  json group{{"name", name}, {"type", static_cast<int>(type)}};
  if (!internalId.empty()) group["id"] = internalId;
  ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "groups").push_back(std::move(group));
  return *this;
}

Block& Block::Net(const std::string& label, bool global) {
  json& nets = ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "nets");
  // A plain net is stored as a bare string and a global one as an object, so code walking "nets"
  // must handle both. Labels are not compared with those already there.
  if (global) {
    nets.push_back(json{{"label", label}, {"global", true}});
  } else {
    nets.push_back(label);
  }
  return *this;
}

Block& Block::NetAttr(const std::string& label, const std::string& name, const std::string& value,
                      EAttributeType type) {
  json& nets = ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "nets");
  for (json& net : nets) {
    bool match = net.is_string() ? net.get<std::string>() == label : net.value("label", "") == label;
    if (!match) continue;
    // A bare string cannot hold attributes, so it first becomes an object: "a" turns into
    // {"label": "a"} and then receives its "attributes" list. With duplicate labels only the first
    // entry is changed.
    if (net.is_string()) net = json{{"label", label}};
    AddAttr(net, name, value, type);
    return *this;
  }
  // An unknown label creates the net, so Net() need not come first; calling it later for the same
  // label adds a second entry.
  json net{{"label", label}};
  AddAttr(net, name, value, type);
  nets.push_back(std::move(net));
  return *this;
}

Block& Block::Bus(const std::string& label, const std::vector<std::string>& members, int firstBit) {
  json bus{{"label", label}, {"nets", members}};
  // A first bit of 0 is implied by a missing "offset"; the members keep the order given.
  if (firstBit != 0) bus["offset"] = firstBit;
  ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "buses").push_back(std::move(bus));
  return *this;
}

Block& Block::Port(const std::string& name, EPinType type, const std::string& net) {
  json port{{"name", name}, {"type", PinTypeName(type)}};
  // An empty net name leaves the key out, while BusPort() writes its "bus" even when empty.
  if (!net.empty()) port["net"] = net;
  ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "ports").push_back(std::move(port));
  return *this;
}

Block& Block::BusPort(const std::string& name, EPinType type, const std::string& bus) {
  ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "ports")
      .push_back(json{{"name", name}, {"type", PinTypeName(type)}, {"bus", bus}});
  return *this;
}

Comp Block::AddComp(const std::string& label, const std::string& name) {
  json& comps = ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "components");
  comps.push_back(json{{"label", label}, {"name", name}});
  return Comp(m_owner, m_snapshot, m_block, comps.size() - 1);
}

Comp Block::AddInstance(const std::string& label, const std::string& childBlock) {
  json& comps = ListOf(m_owner->m_impl->BlockAt(m_snapshot, m_block), "components");
  // The "block" key in place of "name" marks an instance. The child is referred to by name only,
  // so it may be added later.
  comps.push_back(json{{"label", label}, {"block", childBlock}});
  return Comp(m_owner, m_snapshot, m_block, comps.size() - 1);
}

// --- components ------------------------------------------------------------

Comp& Comp::Attr(const std::string& name, const std::string& value, EAttributeType type) {
  AddAttr(m_owner->m_impl->CompAt(m_snapshot, m_block, m_comp), name, value, type);
  return *this;
}

Comp& Comp::Type(std::initializer_list<ECompType> types) {
  m_owner->m_impl->CompAt(m_snapshot, m_block, m_comp)["type"] = TypeList(types);
  return *this;
}

Comp& Comp::Partition(const std::string& partition) {
  m_owner->m_impl->CompAt(m_snapshot, m_block, m_comp)["partition"] = partition;
  return *this;
}

Comp& Comp::Pin(const std::string& name, const std::string& net, EPinType type) {
  json pin{{"name", name}};
  // PT_NONE leaves the type out, whereas a port always has one written.
  if (type != PT_NONE) pin["type"] = PinTypeName(type);
  if (!net.empty()) pin["net"] = net;
  ListOf(m_owner->m_impl->CompAt(m_snapshot, m_block, m_comp), "pins").push_back(std::move(pin));
  return *this;
}

Comp& Comp::NetsPin(const std::string& name, const std::vector<std::string>& nets, EPinType type) {
  json pin{{"name", name}};
  if (type != PT_NONE) pin["type"] = PinTypeName(type);
  // The list is written even when empty, unlike the single net of Pin().
  pin["nets"] = nets;
  ListOf(m_owner->m_impl->CompAt(m_snapshot, m_block, m_comp), "pins").push_back(std::move(pin));
  return *this;
}

Comp& Comp::BusPin(const std::string& name, const std::string& bus, EPinType type) {
  json pin{{"name", name}};
  if (type != PT_NONE) pin["type"] = PinTypeName(type);
  pin["bus"] = bus;
  ListOf(m_owner->m_impl->CompAt(m_snapshot, m_block, m_comp), "pins").push_back(std::move(pin));
  return *this;
}

}  // namespace Kelmar
