// Internal ids of components and nets through their schematic views.
#include "modelmap/model_lookup.h"

#include <filesystem>

#include "kelmar/Queries.h"
#include "port/path.h"
#include "port/text.h"

namespace modelmap {
namespace {

constexpr const char* kInternalIdAttribute = "$$Internal_ID";

// The schematic view an object (component or net) is drawn in: its parent
// block, its own Index there, the view through the first schematic group of
// the object and that group's internal id. False when it is drawn in none.
template <typename Object>
bool OpenView(const Object& object, const Kelmar::IUIDManager& uids, Kelmar::ContainerT<Kelmar::IBlock>& block,
              Kelmar::Index& instance, Kelmar::IBlockViewSkD& view, Kelmar::String& groupId) {
  Kelmar::ListT<Kelmar::Index> groups;
  object.GetParentBlock(block);
  object.GetInstanceIndex(instance);
  object.GetListGroups(Kelmar::Query::kSchematicView, groups);
  if (groups.IsEmpty()) return false;
  Kelmar::ContainerT<Kelmar::IGroup> group;
  if (!uids.GetGroup(groups.GetFirst(), group)) return false;
  view.Init(block, group);
  group->GetAttribute(kInternalIdAttribute, groupId);
  return true;
}

}  // namespace

std::string ComponentInternalId(const Kelmar::ContainerT<Kelmar::IComp>& comp, const Kelmar::IUIDManager& uids) {
  Kelmar::ContainerT<Kelmar::IBlock> block;
  Kelmar::Index instance;
  Kelmar::IBlockViewSkD view;
  Kelmar::String groupId;
  if (!OpenView(*comp, uids, block, instance, view, groupId)) return {};
  Kelmar::ContainerT<Kelmar::IComp> placed;
  block->GetComp(instance, placed);
  Kelmar::CompDataSkD data;
  view.GetCompData(placed, data);
  return "$" + groupId.str() + "I" + std::to_string(data.number);
}

std::string NetInternalId(const Kelmar::ContainerT<Kelmar::INet>& net, const Kelmar::IUIDManager& uids) {
  Kelmar::ContainerT<Kelmar::IBlock> block;
  Kelmar::Index instance;
  Kelmar::IBlockViewSkD view;
  Kelmar::String groupId;
  if (!OpenView(*net, uids, block, instance, view, groupId)) return {};
  Kelmar::ContainerT<Kelmar::INet> placed;
  block->GetNet(instance, placed);
  Kelmar::NetDataSkD data;
  Kelmar::IteratorT<Kelmar::INetSkD> drawn;
  if (view.GetIterNetsSkD(placed, drawn) && drawn.IsValid()) drawn->GetData(data);
  return "$" + groupId.str() + "N" + std::to_string(data.number);
}

}  // namespace modelmap

namespace modelmap {
namespace {

std::string Attribute(const Kelmar::ContainerT<Kelmar::IComp>& comp, const char* name) {
  return std::string(comp->FindAttributeValue(name, Kelmar::Query::kAnyAttribute));
}

xmlNode* FindModelElement(xmlNode* symbol, const ModelKeys& keys) {
  xmlNode* first = XmlFirstChild(symbol);
  xmlNode* model = FindXmlModelNode(first, "Name", keys.entity, "Library", keys.library, "ModelFile", keys.modelFile);
  if (model == nullptr) {
    std::string relative = keys.modelFile;
    MakeProjectRelative(relative);
    model = FindXmlModelNode(first, "Name", keys.entity, "Library", keys.library, "ModelFile", relative);
  }
  return model;
}

// The symbol element among the siblings from `first` on: by the symbol key, then by the plain name.
xmlNode* FindSymbol(const MappingDocument& document, xmlNode* first, const ModelKeys& keys) {
  xmlNode* symbol = document.FindByName(first, keys.symbolKey);
  return symbol != nullptr ? symbol : document.FindByName(first, keys.plainName);
}

}  // namespace

void SplitVhdlModel(std::string_view model, std::string_view& library, std::string_view& entity) {
  const std::size_t dot = model.find('.');
  library = dot == std::string_view::npos ? std::string_view() : model.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? model : model.substr(dot + 1);
  entity = rest.substr(0, rest.find('('));
  if (library.empty()) library = "work";
}

void SplitVhdlModel(std::string_view model, std::string& library, std::string& entity) {
  std::string_view libraryView, entityView;
  SplitVhdlModel(model, libraryView, entityView);
  library = libraryView;
  entity = entityView;
}

ModelKeys ReadModelKeys(const Kelmar::ContainerT<Kelmar::IComp>& comp) {
  ModelKeys keys;
  keys.partNumber = Attribute(comp, "Part Number");
  SplitVhdlModel(Attribute(comp, "VHDL Model"), keys.library, keys.entity);
  keys.modelFile = Attribute(comp, "VHDL File");
  Kelmar::String name, partition;
  comp->GetName(name);
  comp->GetPartitionName(partition);
  keys.plainName = name.str();
  keys.symbolKey = partition.IsEmpty() ? keys.plainName : partition.str() + ":" + keys.plainName;
  return keys;
}

ModelsFile ChooseModelsFile(const Kelmar::ContainerT<Kelmar::IComp>& comp) {
  std::string mapping = Attribute(comp, "Simulation Mapping");
  if (mapping.empty()) mapping = Attribute(comp, "$$NotCommonProperty_Simulation Mapping");
  ModelsFile file;
  file.name = ExpandEnvReferences(mapping);
  file.named = !file.name.empty();
  if (!file.named) file.name = kDefaultModelsFile;
  return file;
}

xmlNode* MappingDocument::FindByName(xmlNode* first, std::string_view name) const {
  if (first == nullptr) return nullptr;
  auto [list, added] = lists_.try_emplace(first);
  if (added) {
    for (xmlNode* node = first; node != nullptr; node = XmlNextSibling(node))
      if (!IsXmlTextNode(node)) list->second.try_emplace(port::Lower(XmlAttribute(node, "Name")), node);
  }
  const auto found = list->second.find(port::Lower(std::string(name)));
  return found == list->second.end() ? nullptr : found->second;
}

xmlNode* FindModelsModel(const MappingDocument& document, const ModelKeys& keys) {
  xmlNode* part = document.FindByName(XmlFirstChild(document.Root()), keys.partNumber);
  // The symbol search starts at the part's second child: its first child is never a symbol.
  xmlNode* symbol = FindSymbol(document, XmlChild(part, 1), keys);
  return symbol == nullptr ? nullptr : FindModelElement(symbol, keys);
}

xmlNode* FindInstancesModel(const MappingDocument& document, const ModelKeys& keys, const std::string* instanceKey) {
  xmlNode* symbol = FindSymbol(document, XmlFirstChild(document.Root()), keys);
  if (symbol == nullptr) return nullptr;
  xmlNode* instance =
      instanceKey == nullptr ? XmlFirstChild(symbol) : document.FindByName(XmlFirstChild(symbol), *instanceKey);
  return instance == nullptr ? nullptr : FindModelElement(instance, keys);
}

MappingDocuments::Entry& MappingDocuments::Lookup(const std::string& name) {
  auto [entry, added] = entries_.try_emplace(name);
  if (added) {
    entry->second.path = port::ResolvePath(name);
    std::error_code error;
    entry->second.exists = std::filesystem::exists(entry->second.path, error);
  }
  return entry->second;
}

bool MappingDocuments::Exists(const std::string& name) { return Lookup(name).exists; }

const MappingDocument* MappingDocuments::Get(const std::string& name) {
  Entry& entry = Lookup(name);
  if (!entry.exists) return nullptr;
  if (!entry.document) entry.document = std::make_unique<MappingDocument>(LoadXmlFile(entry.path));
  return entry.document.get();
}

}  // namespace modelmap
