// Keys of a component and the run's model-mapping documents.
#include "mapping_files.h"

#include <algorithm>
#include <string_view>

#include <port/path.h>
#include <port/text.h>
#include <verinet/attributes.h>
#include <verinet/run_context.h>

namespace mapping {

namespace {

// A view of the attribute's value; empty when the component has none.
std::string_view AttributeView(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name) {
  std::string_view value;
  component->LookUpAttribute(name, value);
  return value;
}

std::string Attribute(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name) {
  return std::string(AttributeView(component, name));
}

}  // namespace

ComponentKeys KeysOf(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  ComponentKeys keys;
  keys.partNumber = Attribute(component, "Part Number");
  const std::string model = Attribute(component, "VHDL Model");
  // The model text is cut at its first dot, then at the first parenthesis: "lib.cpu(rtl)" gives
  // library lib and entity cpu, while "cpu" alone gives work and cpu.
  const std::size_t dot = model.find('.');
  if (dot != std::string::npos) keys.library = model.substr(0, dot);
  keys.entity = dot == std::string::npos ? model : model.substr(dot + 1);
  keys.entity = keys.entity.substr(0, keys.entity.find('('));
  if (keys.library.empty()) keys.library = "work";
  keys.modelFile = Attribute(component, "VHDL File");
  Kelmar::String name;
  Kelmar::String partition;
  component->GetName(name);
  component->GetPartitionName(partition);
  keys.plainName = name.str();
  keys.symbolKey = partition.IsEmpty() ? keys.plainName : partition.str() + ":" + keys.plainName;
  return keys;
}

std::string NamedModelsFile(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  std::string_view file = AttributeView(component, "Simulation Mapping");
  // An attribute that is present but empty counts as absent, so the second name is tried for it
  // too.
  if (file.empty()) file = AttributeView(component, "$$NotCommonProperty_Simulation Mapping");
  return file.empty() ? std::string() : ExpandEnvReferences(std::string(file));
}

Documents::File& Documents::Of(const std::string& path) {
  // Every component asks for the same few files (the default ones): those
  // asked for last are answered without hashing their paths.
  for (const auto& [recentPath, recentFile] : m_recent)
    if (recentFile != nullptr && recentPath == path) return *recentFile;
  // The disk is asked only when the path is new; a missing file stays remembered as missing for as
  // long as this cache lives.
  const auto [at, added] = m_files.try_emplace(path);
  if (added) at->second.exists = port::FindCaseInsensitive(path).has_value();
  // Shifts the entries back one place and drops the oldest: a, b, c, d becomes a, a, b, c, and the
  // front then takes the new path. Only paths not found in this list get here, so none sits in it
  // twice.
  std::move_backward(m_recent.begin(), m_recent.end() - 1, m_recent.end());
  m_recent.front() = {path, &at->second};  // entries of the map stay where they are
  return at->second;
}

bool Documents::Exists(const std::string& path) { return Of(path).exists; }

xmlNode* Documents::Root(const std::string& path) {
  File& file = Of(path);
  if (!file.exists) return nullptr;
  if (!file.parsed) {
    // Set before loading, so a file that yields no document is not read again on the next call.
    file.parsed = true;
    file.document = LoadXmlFile(port::ResolvePath(path));
  }
  return XmlRootElement(file.document);
}

xmlNode* Documents::FindByName(xmlNode* first, const std::string& name) {
  if (first == nullptr) return nullptr;
  // The index is keyed by the starting node, so a search from a later sibling builds its own. It
  // holds bare node pointers, which rely on the documents staying in m_files.
  auto [at, added] = m_indexes.try_emplace(first);
  if (added) {
    for (xmlNode* node = first; node != nullptr; node = XmlNextSibling(node)) {
      if (IsXmlTextNode(node)) continue;
      // An existing key is left alone, so of siblings named "A" and "a" the earlier one is found.
      at->second.emplace(port::Lower(XmlAttribute(node, "Name")), node);
    }
  }
  const auto found = at->second.find(port::Lower(name));
  return found == at->second.end() ? nullptr : found->second;
}

Documents& RunDocuments() { return verinet::CurrentRunContext().Get<Documents>(); }

}  // namespace mapping
