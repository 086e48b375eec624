// Generics of components and blocks, and the run's component registry.
#include "verinet/generics.h"

#include <hdl/hierarchy.h>
#include <hdl/model_lookup.h>
#include <hdl/module.h>
#include <hdl/names.h>

#include "verinet/attributes.h"
#include "verinet/options.h"
#include "verinet/run_context.h"

// Turns the attributes of components and blocks into HDL generics and keeps, per run, the generic
// names and mapping models of the components met. The sources exclude each other: when the models
// info file exists, component generics come from the mapping records, else from attributes that
// are not internal and that the settings accept. AddComp collects names per kind, a name paired
// with a block index; GetCompGenerics later adds the collected names a component lacks. Components
// must therefore be registered before their generics are asked for, or names from those still to
// come are missing.
kelmar2hdl::CHDLGenericPtr AttributeToGeneric(const Kelmar::Attribute& attribute) {
  const std::string& name = attribute.GetName().str();
  if (IsInternalAttribute(name)) return nullptr;
  const std::string key = NormalizeAttributeName(name);
  if (!CGenericsSettings::Instance().Accepts(key)) return nullptr;
  const kelmar2hdl::CHDLObjectFactoryPtr factory = kelmar2hdl::GetObjectFactory();
  auto generic = std::make_shared<kelmar2hdl::CHDLGeneric>();
  generic->SetName(factory->CreateName(key));
  generic->SetValue(factory->EscapeString(attribute.GetValue().str()));
  return generic;
}

// With `typeOnly` just the attributes of type AT_OCCURRENCE are taken. Attributes that
// AttributeToGeneric refuses leave no null entry in the list.
GenericList AttributesToGenerics(const std::vector<Kelmar::Attribute>& attributes, bool typeOnly) {
  GenericList generics;
  for (const Kelmar::Attribute& attribute : attributes) {
    if (typeOnly && attribute.GetType() != Kelmar::AT_OCCURRENCE) continue;
    if (kelmar2hdl::CHDLGenericPtr generic = AttributeToGeneric(attribute)) generics.push_back(std::move(generic));
  }
  return generics;
}

void AppendModelGenerics(GenericList& generics, const std::vector<ModelGenericRecord>& records) {
  for (const ModelGenericRecord& record : records) generics.push_back(MakeGenericFromRecord(record));
}

namespace {

// The generic names registered for the kind of the component.
const std::set<std::string>& RegisteredNames(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  Kelmar::String raw;
  component->GetName(raw);
  const std::string name = LegalizeName(raw.str());
  Kelmar::Index index;
  Kelmar::ContainerT<Kelmar::IBlock> child;
  // Without a child block the index keeps its initial value, as childBlock does in AddComp; both
  // must form the same key, or the registered names are not found.
  if (component->GetChildBlock(child)) child->GetIndex(index);
  return kelmar2hdl::CCompManager::Instance().GetAttributeNames(name, index);
}

}  // namespace

void AddRegisteredGenerics(GenericList& generics, const Kelmar::ContainerT<Kelmar::IComp>& component) {
  const std::set<std::string>& names = RegisteredNames(component);
  if (names.empty()) return;
  std::set<std::string> present;
  for (const kelmar2hdl::CHDLGenericPtr& generic : generics)
    if (generic && generic->GetNameObject()) present.insert(generic->GetNameObject()->GetName());
  const kelmar2hdl::CHDLObjectFactoryPtr factory = kelmar2hdl::GetObjectFactory();
  for (const std::string& registered : names) {
    if (present.count(registered) != 0) continue;
    auto generic = std::make_shared<kelmar2hdl::CHDLGeneric>();
    // Registered names have already been made legal when they were collected, so they are taken
    // verbatim. The generic gets no value here, only its name.
    generic->SetName(factory->CreateVerbatimName(registered));
    generics.push_back(std::move(generic));
  }
}

// `typeOnly` has an effect only when there is no models info file.
GenericList GetCompGenerics(const Kelmar::ContainerT<Kelmar::IComp>& component, bool typeOnly) {
  GenericList generics;
  if (ModelsInfoFileExists()) {
    std::vector<ModelPortRecord> ports;
    std::string modelName;
    const std::vector<ModelGenericRecord> models = ReadSimulationMapping(component, ports, modelName);
    // Must follow ReadSimulationMapping, which is handed the same modelName first.
    const std::vector<ModelGenericRecord> instances = ReadInstancesInfo(component, false, std::string(), modelName);
    // Instance records win over mapping records: two mapping and one instance record give the one
    // instance generic, while two mapping and no instance records give the two from the mapping.
    AppendModelGenerics(generics, !models.empty() && instances.empty() ? models : instances);
    return generics;
  }
  generics = AttributesToGenerics(GetCompAttributes(component), typeOnly);
  AddRegisteredGenerics(generics, component);
  return generics;
}

GenericList GetBlockGenerics(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  // Mapping records are read per component, so a block has no generics of its own in this mode.
  if (ModelsInfoFileExists()) return GenericList();
  return AttributesToGenerics(GetBlockAttributes(block), false);
}

// Appends to `generics`, and leaves it unchanged when the node has no component index, the
// component cannot be found or the node has no OATs.
void CollectNodeComponentAttributes(GenericList& generics, const kelmar2hdl::CBlockHierarchyNode& node) {
  const Kelmar::Index index = node.GetCompIndex();
  if (index.IsEmpty()) return;
  Kelmar::ContainerT<Kelmar::IComp> comp;
  if (!GetUIDManager().GetComp(index, comp) || !node.HasOATs()) return;
  for (kelmar2hdl::CHDLGenericPtr& generic : GetCompGenerics(comp, true)) generics.push_back(std::move(generic));
}

namespace kelmar2hdl {

CCompManager& CCompManager::Instance() { return verinet::CurrentRunContext().Get<CCompManager>(); }

// An index that leads to no component is passed over silently.
void CCompManager::AddComp(const Kelmar::Index& component, std::string_view name, const Kelmar::Index& block) {
  Kelmar::ContainerT<Kelmar::IComp> comp;
  if (GetUIDManager().GetComp(component, comp)) AddComp(comp, name, block);
}

void CCompManager::AddComp(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name,
                           const Kelmar::Index& block) {
  // A component is registered once: a second call changes nothing, even with another name or
  // block.
  std::uint8_t& met = m_met[*component];
  if (met != 0) return;
  met = 1;
  ComponentModel model = GetComponentModel(component);
  // This reference is used again after the second NamesOf call below, which may insert, so m_names
  // must be a container whose entries stay in place on insertion.
  Names& entry = NamesOf(name, block);
  // Most components have no model in the mapping files: only models are kept.
  if (!model.ports.empty() || !model.generics.empty() || !model.modelName.empty() ||
      !model.instanceModelName.empty() || !model.instanceGenerics.empty()) {
    Kelmar::Index index;
    component->GetIndex(index);
    m_models[index.GetValue64()] = std::move(model);
  }
  // The kind RegisteredNames gives: by the block the symbol names, whether
  // or not the hierarchy descends into it.
  Kelmar::Index childBlock;
  if (Kelmar::ContainerT<Kelmar::IBlock> child; component->GetChildBlock(child)) child->GetIndex(childBlock);
  // The set of the kind (name, block) receives the component's own names plus those already held
  // for (name, childBlock). When both indexes are equal, the same set is passed twice.
  AddGenericNames(component, entry.generics,
                  childBlock == block ? entry.generics : NamesOf(name, childBlock).generics);
}

void CCompManager::AddGenericNames(const Kelmar::ContainerT<Kelmar::IComp>& component, std::set<std::string>& names,
                                   const std::set<std::string>& registered) {
  if (ModelsInfoFileExists()) {
    for (const CHDLGenericPtr& generic : GetCompGenerics(component, false))
      if (generic && generic->GetNameObject()) names.insert(generic->GetNameObject()->GetName());
    return;
  }
  if (component->GetSnapshotKey() != m_namesOf.GetSnapshotKey()) {
    // Attribute names are known by their address in one design's texts.
    m_genericNames = IndexMap<std::uint32_t>();
    // Cleared together with m_genericNames, whose numbers are positions in this list.
    m_genericNameTexts.clear();
    m_namesOf = *component;
  }
  GetCompAttributeViews(component, m_views);
  for (const Kelmar::AttributeView& attribute : m_views)
    if (const std::string* generic = GenericNameOf(attribute.name)) names.insert(*generic);
  // The address test keeps a set from being inserted into itself, which std::set does not allow
  // for a range.
  if (&registered != &names) names.insert(registered.begin(), registered.end());
}

// Gives the generic name for an attribute, or null when it yields none. The result points into
// m_genericNameTexts, so AddGenericNames copies it before asking for the next one.
const std::string* CCompManager::GenericNameOf(std::string_view attribute) {
  // The design holds each text once: an attribute name is known by its
  // address and length (one too long for the key is worked out anew).
  const std::uint64_t key = DesignTextKey(attribute);
  std::uint32_t* known = nullptr;
  if (key != 0) {
    // A new key starts as kUnknown. Afterwards it holds kNoGeneric for a refused attribute or a
    // position in m_genericNameTexts: the first accepted name gets 0, the second 1.
    known = m_genericNames.TryEmplace(key, kUnknown).first;
    if (*known != kUnknown) return *known == kNoGeneric ? nullptr : &m_genericNameTexts[*known];
  }
  std::uint32_t number = kNoGeneric;
  if (!IsInternalAttribute(attribute)) {
    const std::string key = NormalizeAttributeName(std::string(attribute));
    if (CGenericsSettings::Instance().Accepts(key)) {
      number = static_cast<std::uint32_t>(m_genericNameTexts.size());
      m_genericNameTexts.push_back(GetObjectFactory()->LegalName(key));
    }
  }
  // Refusals are remembered too, so the settings are asked once per key. The pointer still holds
  // because nothing was added to m_genericNames since TryEmplace.
  if (known != nullptr) *known = number;
  return number == kNoGeneric ? nullptr : &m_genericNameTexts[number];
}

bool CCompManager::IsRegistered(const Kelmar::Index& component) const {
  Kelmar::ContainerT<Kelmar::IComp> comp;
  if (!GetUIDManager().GetComp(component, comp)) return false;
  // Find leaves m_met as it is, so asking does not mark the component as met.
  const std::uint8_t* met = m_met.Find(*comp);
  return met != nullptr && *met != 0;
}

// Looks up with a view and builds the string only for a new kind. An unknown kind gets an empty
// entry, so even a plain question through GetAttributeNames adds it.
CCompManager::Names& CCompManager::NamesOf(std::string_view name, const Kelmar::Index& block) {
  const std::pair<std::string_view, Kelmar::Index> kind{name, block};
  auto found = m_names.find(kind);
  if (found == m_names.end()) found = m_names.emplace(Kind{std::string(name), block}, Names()).first;
  return found->second;
}

std::set<std::string>& CCompManager::GetAttributeNames(const std::string& name, const Kelmar::Index& block) {
  return NamesOf(name, block).generics;
}

// Null means that no model was kept: the component was not registered, or its model was empty in
// every part AddComp checks.
const ComponentModel* CCompManager::GetModel(const Kelmar::Index& component) const {
  const auto found = m_models.find(component.GetValue64());
  return found == m_models.end() ? nullptr : &found->second;
}

}  // namespace kelmar2hdl
