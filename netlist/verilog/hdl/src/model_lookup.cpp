// A component's model from the model-mapping files, and the HDL attribute
// helpers.
#include "hdl/model_lookup.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include <modelmap/model_lookup.h>
#include <port/text.h>
#include <verinet/attributes.h>
#include <verinet/run_context.h>
#include <verinet/signal_name.h>

#include "hdl/settings_file.h"
#include "mapping_files.h"

namespace {

// The Models file's values of the generics last read (lower-case name to
// the value), which the Instances file's generics take as defaults.
struct ValueMap {
  std::unordered_map<std::string, std::string> values;
};

// The separate flag tells "not asked yet" from "asked, and missing", so a negative answer is kept
// as well.
struct ModelsInfoAnswer {
  bool asked = false;
  bool exists = false;
};

// Turns "D[3]" into "D(3)"; text without square brackets comes back unchanged.
std::string BracketsAsParentheses(std::string text) {
  for (char& c : text) {
    if (c == '[') c = '(';
    if (c == ']') c = ')';
  }
  return text;
}

// The symbol element by symbol key, else by the plain name.
xmlNode* FindSymbol(mapping::Documents& documents, xmlNode* first, const mapping::ComponentKeys& keys) {
  xmlNode* symbol = documents.FindByName(first, keys.symbolKey);
  return symbol != nullptr ? symbol : documents.FindByName(first, keys.plainName);
}

// Entity, library and model file are handed over together as the search keys; the library is
// "work" when the component names none.
xmlNode* FindModel(xmlNode* parent, const mapping::ComponentKeys& keys) {
  return FindXmlModelNode(XmlFirstChild(parent), "Name", keys.entity, "Library", keys.library, "ModelFile",
                          keys.modelFile);
}

bool HasAttributeOfType(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name,
                        Kelmar::EAttributeType type) {
  std::string_view value;
  return component->LookUpAttribute(name, value, type);
}

}  // namespace

// The answer is kept in the run context, so a default file created after the first call does not
// change it during that run.
bool ModelsInfoFileExists() {
  ModelsInfoAnswer& answer = verinet::CurrentRunContext().Get<ModelsInfoAnswer>();
  if (!answer.asked) {
    answer.asked = true;
    answer.exists = mapping::RunDocuments().Exists(mapping::kDefaultModelsFile);
  }
  return answer.exists;
}

// Walks from the root to the part, its symbol and the model, and returns an empty list as soon as
// one step finds nothing. Ports are appended to the caller's vector, which is not cleared here.
std::vector<ModelGenericRecord> ReadSimulationMapping(const Kelmar::ContainerT<Kelmar::IComp>& component,
                                                      std::vector<ModelPortRecord>& ports, std::string& modelName) {
  std::unordered_map<std::string, std::string>& values = verinet::CurrentRunContext().Get<ValueMap>().values;
  // Cleared ahead of every early return; otherwise ReadInstancesInfo would take the previous
  // component's values as defaults for this one.
  values.clear();
  std::vector<ModelGenericRecord> generics;
  mapping::Documents& documents = mapping::RunDocuments();
  std::string file = mapping::NamedModelsFile(component);
  if (!file.empty()) {
    // A file the component names itself must exist: if it doesn't, the search ends here without
    // trying the default file. A missing default file is passed over silently at the root check
    // below.
    if (!documents.Exists(file)) {
      Kelmar::String label;
      component->GetLabel(label);
      const std::string warning =
          "Warning: Could not open Mapping file " + file + " For Component " + label.str() + "\n";
      // The text holds both file and label, so the same missing file is reported once for each
      // different label.
      if (documents.FirstTime(warning)) std::fwrite(warning.data(), 1, warning.size(), stderr);
      return generics;
    }
  } else {
    file = mapping::kDefaultModelsFile;
  }
  xmlNode* root = documents.Root(file);
  if (root == nullptr) return generics;  // most runs have no mapping file: no keys to read
  const mapping::ComponentKeys keys = mapping::KeysOf(component);
  xmlNode* part = documents.FindByName(XmlFirstChild(root), keys.partNumber);
  xmlNode* symbol = part == nullptr ? nullptr : FindSymbol(documents, XmlChild(part, 1), keys);
  if (symbol == nullptr) return generics;
  // Set as soon as the symbol is found, so the caller can receive a name even when no model
  // matches and both lists gain nothing.
  modelName = keys.entity;
  xmlNode* model = FindModel(symbol, keys);
  if (model == nullptr) return generics;

  RegisterCompiledLibrary(model);
  for (xmlNode* entry = XmlFirstChild(XmlChild(model, 0)); entry != nullptr; entry = XmlNextSibling(entry)) {
    // atoi gives 0 for empty or non-numeric text, so an entry needs a nonzero number here to count
    // as a port.
    if (std::atoi(XmlAttribute(entry, "Assigned").c_str()) == 0) continue;
    ports.push_back(ModelPortRecord{BracketsAsParentheses(XmlContent(XmlFirstChild(entry))),
                                    BracketsAsParentheses(XmlAttribute(entry, "Name")), XmlAttribute(entry, "Mode"),
                                    keys.entity});
  }
  for (xmlNode* entry = XmlFirstChild(XmlChild(model, 1)); entry != nullptr; entry = XmlNextSibling(entry)) {
    if (IsXmlTextNode(entry)) continue;
    ModelGenericRecord record;
    record.name = port::Lower(XmlAttribute(entry, "Name"));
    record.value = XmlContent(XmlChild(entry, 0));
    // Only a value written in the file enters the shared map. A generic with nothing but a
    // DefValue stays out, and the Instances file then falls back to its own DefValue.
    if (!record.value.empty()) {
      record.defaultValue = record.value;
      values[record.name] = record.value;
    } else {
      record.defaultValue = XmlAttribute(entry, "DefValue");
    }
    record.type = XmlAttribute(entry, "Type");
    generics.push_back(std::move(record));
  }
  return generics;
}

std::vector<ModelGenericRecord> ReadInstancesInfo(const Kelmar::ContainerT<Kelmar::IComp>& component,
                                                  bool symbolLevel, const std::string& /*unused*/,
                                                  std::string& modelName) {
  // Filled by ReadSimulationMapping, which must have run for the same component just before; the
  // map is only read here.
  const std::unordered_map<std::string, std::string>& values = verinet::CurrentRunContext().Get<ValueMap>().values;
  std::vector<ModelGenericRecord> generics;
  mapping::Documents& documents = mapping::RunDocuments();
  xmlNode* root = documents.Root(mapping::kInstancesFile);
  if (root == nullptr) return generics;
  const mapping::ComponentKeys keys = mapping::KeysOf(component);
  xmlNode* symbol = FindSymbol(documents, XmlFirstChild(root), keys);
  if (symbol == nullptr) return generics;
  // At symbol level the symbol's first child serves as the instance; otherwise the instance is the
  // child whose Name equals the component's full path of ids, compared without regard to case.
  xmlNode* instance = symbolLevel ? XmlFirstChild(symbol)
                                  : documents.FindByName(XmlFirstChild(symbol), ComponentInstancePath(component));
  xmlNode* model = instance == nullptr ? nullptr : FindModel(instance, keys);
  if (model == nullptr) return generics;
  modelName = keys.entity;
  RegisterCompiledLibrary(model);
  for (xmlNode* entry = XmlFirstChild(XmlChild(model, 0)); entry != nullptr; entry = XmlNextSibling(entry)) {
    ModelGenericRecord record;
    record.name = port::Lower(XmlAttribute(entry, "Name"));
    const auto known = values.find(record.name);
    // The Models file's value outranks this file's DefValue: with 8 there, and DefValue 4 and
    // content 16 here, the record gets default 8 and value 16. Both sides use lower-cased names,
    // so case doesn't matter.
    record.defaultValue = known != values.end() ? known->second : XmlAttribute(entry, "DefValue");
    record.value = XmlContent(XmlChild(entry, 0));
    record.type = XmlAttribute(entry, "Type");
    generics.push_back(std::move(record));
  }
  return generics;
}

ComponentModel GetComponentModel(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  ComponentModel model;
  // This must come before ReadInstancesInfo, because it resets and refills the values that call
  // uses as defaults.
  model.generics = ReadSimulationMapping(component, model.ports, model.modelName);
  model.instanceGenerics = ReadInstancesInfo(component, false, std::string(), model.instanceModelName);
  return model;
}

bool RegisterCompiledLibrary(const xmlNode* model) {
  const long compiled = std::strtol(XmlAttribute(model, "isSimwellCompiled").c_str(), nullptr, 10);
  const std::string path = XmlAttribute(model, "LibraryPath");
  // The library is registered only with a nonzero number and a path. Text such as "true" parses as
  // 0 and so counts as not compiled.
  if (compiled == 0 || path.empty()) return false;
  kelmar2hdl::CSMPvmapsContainer::Instance().AddVmap(XmlAttribute(model, "Library"), path);
  return true;
}

std::string ComponentInstancePath(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  // The chain of block instances above the component, walked upwards
  // without recursion, then joined from the top.
  const Kelmar::IUIDManager uids = GetUIDManager();
  std::vector<std::string> ids{modelmap::ComponentInternalId(component, uids)};
  Kelmar::ContainerT<Kelmar::IComp> current = component;
  for (;;) {
    Kelmar::ContainerT<Kelmar::IPath> path;
    Kelmar::ContainerT<Kelmar::IComp> parent;
    // A component without a path or a parent ends the climb, so one at the top level yields just
    // its own id.
    if (!current->GetPath(path) || !path->GetParentComp(parent)) break;
    ids.push_back(modelmap::ComponentInternalId(parent, uids));
    current = parent;
  }
  std::string joined;
  // The ids were gathered from the component upwards, so they are read backwards: C, B, A becomes
  // A\B\C.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    if (id != ids.rbegin()) joined += '\\';
    joined += *id;
  }
  return joined;
}

bool HasTopLevelAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, Kelmar::EAttributeType type) {
  return HasAttributeOfType(component, "$$Internal_702 HDL Top Level", type);
}

bool HasModelAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, Kelmar::EAttributeType type) {
  return HasAttributeOfType(component, "VHDL Model", type) || HasAttributeOfType(component, "Verilog Model", type);
}

// Returns 0 for none of the attributes, 1 for top level and 2 for a model. Occurrence is asked
// before instance and instance before definition, and top level wins within one level. A model
// attribute on the instance therefore beats a top-level attribute on the definition, giving 2.
int ClassifyHdlComponent(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  // Most components have none of the three: asked in place, without texts.
  const auto has = [&](std::string_view name) { return HasAttributeOfType(component, name, Kelmar::AT_ANY); };
  if (!has("VHDL Model") && !has("Verilog Model") && !has("$$Internal_702 HDL Top Level")) return 0;
  for (Kelmar::EAttributeType type : {Kelmar::AT_OCCURRENCE, Kelmar::AT_INSTANCE}) {
    if (HasTopLevelAttribute(component, type)) return 1;
    if (HasModelAttribute(component, type)) return 2;
  }
  // Nothing was found on the occurrence or instance, yet one of the three attributes exists, so
  // whatever is not top level on the definition counts as a model.
  return HasTopLevelAttribute(component, Kelmar::AT_DEFINITION) ? 1 : 2;
}

bool ParseModelName(const std::string& text, std::string& library, std::string& entity, std::string& architecture) {
  // Built once, on the first call. Library and architecture are optional, and a name is either
  // word characters or any text between backslashes.
  static const CRegexMatcher pattern(
      "((\\s*((\\w+)|(\\\\.+\\\\))\\s*)\\s*\\.\\s*)?(\\s*((\\w+)|(\\\\.+\\\\))\\s*)"
      "(\\s*\\(\\s*(\\s*((\\w+)|(\\\\.+\\\\))\\s*)\\s*\\)\\s*)?");
  const CRegexMatcher::GroupList groups = CRegexMatcher::CreateGroupList();
  // Without a match the three output strings keep what the caller had in them.
  if (!pattern.Search(text, groups)) return false;
  library = CRegexMatcher::GetGroup(groups, 3);
  entity = CRegexMatcher::GetGroup(groups, 7);
  architecture = CRegexMatcher::GetGroup(groups, 11);
  return true;
}
