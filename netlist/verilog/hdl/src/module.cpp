// The HDL module and the name helpers the model and the writers share.
#include "hdl/module.h"

#include <algorithm>

#include <verinet/attributes.h>

namespace kelmar2hdl {

// What a block's module holds beyond an instance's: an instance (the bulk
// of a design) carries none of it, so it is made on first use.
struct ModuleExtra {
  std::string library;
  HDLNamePtr modelName;
  std::vector<CHDLWirePtr> wires;
  std::vector<CHDLModulePtr> instances;
  std::vector<std::shared_ptr<void>> auxiliaries;
  std::vector<CHDLReferencePtr> references;
  std::vector<ModelPortRecord> modelPorts;
  std::vector<RenamedLabel> renamedLabels;
  std::vector<CHDLModule::PortTie> portTies;
};

// Makes the extra record on the first call, so every non-const accessor that goes through here
// allocates it, even if the caller only reads. To look without allocating, go through a const
// module, as the writer does with std::as_const.
ModuleExtra& CHDLModule::Record::Extra() {
  if (!extra) extra = std::make_unique<ModuleExtra>();
  return *extra;
}

// Kept apart from ModuleExtra, so an instance that only has parameters gets this one vector and
// not the whole extra record.
std::vector<CHDLGenericPtr>& CHDLModule::Record::Generics() {
  if (!generics) generics = std::make_unique<std::vector<CHDLGenericPtr>>();
  return *generics;
}

namespace {
// Shared empty results for const getters of modules that have no record of their own. A reference
// taken from such a getter keeps pointing at this empty object even after the module later makes
// its own record, so fetch it again after a change.
const ModuleExtra kNoExtra;
const std::vector<CHDLGenericPtr> kNoGenerics;
}  // namespace

CHDLModule::CHDLModule() : m_impl(&m_own) {}
CHDLModule::~CHDLModule() = default;

// The new handle shares the fields of the given module: a setter called through either one is seen
// through both. The module must not be null. A handle made from a handle copies the same m_impl,
// so it reaches the first module's fields directly, while the chain of origins keeps that module
// alive.
CHDLModulePtr CHDLModule::NewHandle(const CHDLModulePtr& module) {
  // One block holds the new handle and the module whose fields it reads
  // (itself, perhaps, a second handle that keeps its own module).
  struct Handles {
    CHDLModulePtr origin;
    CHDLModule handle;
  };
  auto both = std::make_shared<Handles>();
  both->origin = module;
  both->handle.m_impl = module->m_impl;
  // The aliasing constructor: the pointer leads to the handle, but ownership is of the whole
  // block, so origin, and with it the fields m_impl points to, lives as long as any copy of the
  // result.
  return CHDLModulePtr(both, &both->handle);
}

const ModuleExtra& CHDLModule::Extra() const { return m_impl->extra ? *m_impl->extra : kNoExtra; }

void CHDLModule::SetName(HDLNamePtr name) { m_impl->name = std::move(name); }
const HDLNamePtr& CHDLModule::GetNameObject() const { return m_impl->name; }
void CHDLModule::SetLibrary(const std::string& library) {
  // An empty library is the default, so it does not cause a record to be made. Once there is a
  // record the value is stored even when empty, since it must replace an earlier library.
  // SetModelName and SetModelPorts follow the same rule.
  if (!library.empty() || m_impl->extra) m_impl->Extra().library = library;
}
std::string CHDLModule::GetLibrary() const { return Extra().library; }
void CHDLModule::SetModelName(HDLNamePtr name) {
  if (name || m_impl->extra) m_impl->Extra().modelName = std::move(name);
}
const HDLNamePtr& CHDLModule::GetModelName() const { return Extra().modelName; }
void CHDLModule::SetInstanceName(HDLNamePtr name) { m_impl->instanceName = std::move(name); }
const HDLNamePtr& CHDLModule::GetInstanceName() const { return m_impl->instanceName; }

void CHDLModule::AddPort(const CHDLPortPtr& port) { m_impl->ports.push_back(port); }
std::vector<CHDLPortPtr>& CHDLModule::GetPorts() { return m_impl->ports; }
const std::vector<CHDLPortPtr>& CHDLModule::GetPorts() const { return m_impl->ports; }
void CHDLModule::SetModelPorts(const std::vector<ModelPortRecord>& records) {
  if (!records.empty() || m_impl->extra) m_impl->Extra().modelPorts = records;
}
std::vector<ModelPortRecord>& CHDLModule::GetModelPorts() { return m_impl->Extra().modelPorts; }
const std::vector<ModelPortRecord>& CHDLModule::GetModelPorts() const { return Extra().modelPorts; }

void CHDLModule::AddGenericsFromRecords(const std::vector<ModelGenericRecord>& records) {
  if (records.empty()) return;
  // Appends to the generics already there, whereas SetModelPorts replaces its list; a second call
  // with the same records leaves each generic twice.
  for (const ModelGenericRecord& record : records) m_impl->Generics().push_back(MakeGenericFromRecord(record));
}

void CHDLModule::AddAuxiliary(const std::shared_ptr<void>& object) { m_impl->Extra().auxiliaries.push_back(object); }
std::vector<std::shared_ptr<void>>& CHDLModule::GetAuxiliaries() { return m_impl->Extra().auxiliaries; }
void CHDLModule::AddReference(const CHDLReferencePtr& reference) { m_impl->Extra().references.push_back(reference); }
std::vector<CHDLReferencePtr>& CHDLModule::GetReferences() { return m_impl->Extra().references; }
const std::vector<CHDLReferencePtr>& CHDLModule::GetReferences() const { return Extra().references; }
void CHDLModule::AddGeneric(const CHDLGenericPtr& generic) { m_impl->Generics().push_back(generic); }
const std::vector<CHDLGenericPtr>& CHDLModule::GetGenerics() const {
  return m_impl->generics ? *m_impl->generics : kNoGenerics;
}

namespace {

template <typename T>
std::shared_ptr<T> FindByName(const std::vector<std::shared_ptr<T>>& list, const std::string& name) {
  // Linear search, first match wins. Null elements and elements without a name object are passed
  // over, and the comparison is exact, unlike the factory's comparison in HasGeneric.
  for (const auto& element : list) {
    if (!element) continue;
    const HDLNamePtr object = element->GetNameObject();
    if (object && object->GetName() == name) return element;
  }
  return nullptr;
}

}  // namespace

CHDLPortPtr CHDLModule::FindPortByName(const std::string& name) const { return FindByName(m_impl->ports, name); }

void CHDLModule::AddWire(const CHDLWirePtr& wire) { m_impl->Extra().wires.push_back(wire); }

void CHDLModule::RemoveWire(const CHDLWirePtr& wire) {
  // Drops every entry that holds this same pointer, not wires of equal name. The ports'
  // connections are not touched, and a module without the extra record has no wires to remove.
  if (m_impl->extra) std::erase(m_impl->extra->wires, wire);
}

// Moves a wire from the port it is connected to over to the port that target is connected to. The
// ports are only searched in the loop and changed after it, so no list of connected wires changes
// while it is walked. If several ports hold the same wire, the last one found counts.
void CHDLModule::TransferWire(const CHDLWirePtr& moved, const CHDLWirePtr& target) {
  CHDLPortPtr source;
  CHDLPortPtr destination;
  for (const CHDLPortPtr& port : m_impl->ports) {
    if (!port) continue;
    for (const CHDLWirePtr& wire : port->GetConnectedWires()) {
      if (wire == moved) {
        source = port;
      } else if (wire == target) {
        destination = port;
      }
    }
  }
  // Unless both ports were found nothing changes; this also covers moved and target being the same
  // wire, as destination is then never set.
  if (!source || !destination) return;
  destination->Connect(moved, -1);
  source->Disconnect(moved);
}

// The module writer turns each tie into one assign statement, in the order added here.
void CHDLModule::AddPortTie(PortTie tie) { m_impl->Extra().portTies.push_back(std::move(tie)); }
const std::vector<CHDLModule::PortTie>& CHDLModule::GetPortTies() const { return Extra().portTies; }

std::vector<CHDLWirePtr>& CHDLModule::GetWires() { return m_impl->Extra().wires; }
const std::vector<CHDLWirePtr>& CHDLModule::GetWires() const { return Extra().wires; }
CHDLWirePtr CHDLModule::FindWireByName(const std::string& name) const { return FindByName(Extra().wires, name); }
void CHDLModule::AddInstance(const CHDLModulePtr& instance) { m_impl->Extra().instances.push_back(instance); }
std::vector<CHDLModulePtr>& CHDLModule::GetInstances() { return m_impl->Extra().instances; }
const std::vector<CHDLModulePtr>& CHDLModule::GetInstances() const { return Extra().instances; }

// Makes the writer give this instance's parameters by position instead of by name when a project
// file is used.
void CHDLModule::SetHasDeviceParameters() { m_impl->hasDeviceParameters = true; }
bool CHDLModule::HasDeviceParameters() const { return m_impl->hasDeviceParameters; }
void CHDLModule::SetKind(std::int32_t kind) { m_impl->kind = kind; }
std::int32_t CHDLModule::GetKind() const { return m_impl->kind; }
void CHDLModule::SetHasModelFile() { m_impl->hasModelFile = true; }
bool CHDLModule::HasModelFile() const { return m_impl->hasModelFile; }
void CHDLModule::SetBlockIndex(const Kelmar::Index& index) { m_impl->blockIndex = index; }
Kelmar::Index CHDLModule::GetBlockIndex() const { return m_impl->blockIndex; }
std::vector<RenamedLabel>& CHDLModule::GetRenamedLabels() { return m_impl->Extra().renamedLabels; }
const std::vector<RenamedLabel>& CHDLModule::GetRenamedLabels() const { return Extra().renamedLabels; }

// The new label comes first in the arguments but second in the record. A null name is stored as an
// empty string, so the rename is still recorded.
void CHDLModule::RecordInstanceRename(const HDLNamePtr& newLabel, const HDLNamePtr& oldLabel,
                                      const Kelmar::Index& component) {
  m_impl->Extra().renamedLabels.push_back(RenamedLabel{oldLabel ? oldLabel->GetName() : std::string(),
                                               newLabel ? newLabel->GetName() : std::string(), component});
}

void CHDLModule::SetExcludedFlag() { m_impl->excludedFlag = true; }
bool CHDLModule::GetExcludedFlag() const { return m_impl->excludedFlag; }

// Equality is decided by the object factory, not by plain string comparison, so the current
// factory's rule for names applies. Null and unnamed generics never match.
bool CHDLModule::HasGeneric(const std::string& name) const {
  const CHDLObjectFactoryPtr factory = GetObjectFactory();
  for (const CHDLGenericPtr& generic : GetGenerics()) {
    const HDLNamePtr object = generic ? generic->GetNameObject() : nullptr;
    if (object && factory->EqualName(object->GetName(), name)) return true;
  }
  return false;
}

}  // namespace kelmar2hdl

kelmar2hdl::CHDLGenericPtr MakeGenericFromRecord(const ModelGenericRecord& record) {
  auto generic = std::make_shared<kelmar2hdl::CHDLGeneric>();
  generic->SetName(kelmar2hdl::GetObjectFactory()->CreateName(record.name));
  generic->SetValue(record.value);
  generic->SetType(record.type);
  generic->SetDefaultValue(record.defaultValue);
  return generic;
}

// A null module gives false: with no model to check against, the writer keeps the parameter line
// instead of commenting it out.
bool IsGenericAbsent(const kelmar2hdl::CHDLModulePtr& module, const std::string& name) {
  return module && !module->HasGeneric(name);
}

std::string LegalizeName(const std::string& raw) { return kelmar2hdl::GetObjectFactory()->LegalName(raw); }

// Joins two names into one legal name, keeping a single escape around the whole. With neither part
// escaped, "A" and "3" give "A3"; if either is escaped, both are stripped first, so that no
// backslash or closing character is left in the middle.
std::string JoinHdlNames(const std::string& first, const std::string& second) {
  // An empty part returns the other unchanged, escape included, which is why the inner join with
  // "" in BitName leaves the name as it is.
  if (first.empty()) return second;
  if (second.empty()) return first;
  std::string a;
  std::string b;
  const bool escapedA = StripEnclosingChar(a, first, '\\');
  const bool escapedB = StripEnclosingChar(b, second, '\\');
  if (!escapedA && !escapedB) return first + second;
  // A Verilog escaped identifier runs up to white space, so the joined name needs its closing
  // space; the backslash form is kept if either part ended with one.
  const char closing = EndsWithChar(first, '\\') || EndsWithChar(second, '\\') ? '\\' : ' ';
  return "\\" + a + b + closing;
}
