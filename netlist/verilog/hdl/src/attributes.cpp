// Attributes, the run's UID manager, special properties and shared helpers.
#include "verinet/attributes.h"

#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <port/text.h>

#include "verinet/run_context.h"

namespace {

struct UIDManagerHolder {
  Kelmar::IUIDManager manager;
};

const std::map<std::string, std::string>& SpecialPropertyMap() {
  static const std::map<std::string, std::string> map = {
      {"RANGE", "DefaultRange"}, {"PLDFILE", "NONE"}, {"PCLFILE", "NONE"}, {"MEMFILE", "NONE"}};
  return map;
}

}  // namespace

// --- UID manager ------------------------------------------------------------------

void InitUIDManager(const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot) {
  Kelmar::IUIDManager& manager = verinet::CurrentRunContext().Get<UIDManagerHolder>().manager;
  manager = Kelmar::IUIDManager();
  snapshot->GetUIDManager(manager);
}

Kelmar::IUIDManager GetUIDManager() { return verinet::CurrentRunContext().Get<UIDManagerHolder>().manager; }

// --- Special properties ---------------------------------------------------------------

const std::vector<std::string>& GetDeviceParameterKeys() {
  static const std::vector<std::string> keys = {"RANGE", "PLDFILE", "PCLFILE", "MEMFILE"};
  return keys;
}

bool IsSpecialProperty(const std::string& name) { return SpecialPropertyMap().count(name) != 0; }

const std::string& GetMappedString(const std::string& name) {
  static const std::string empty;
  const auto found = SpecialPropertyMap().find(name);
  return found == SpecialPropertyMap().end() ? empty : found->second;
}

// --- Components --------------------------------------------------------------------------

bool ComponentHasAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, const Kelmar::String& name,
                           Kelmar::String& value) {
  // Looked up in place: most components lack the few attributes asked for,
  // and a failed query would put together an error text each time.
  std::string_view found;
  if (!component->LookUpAttribute(name.str(), found, Kelmar::AT_ANY)) {
    value.Empty();
    return false;
  }
  value = Kelmar::String(found);
  return true;
}

namespace {

// The attribute under its name, else under the name a property not common
// to every instance is kept by; views only, since most components have
// neither of the few attributes asked for.
std::string_view CompAttributeView(const Kelmar::IComp& component, std::string_view name) {
  std::string_view value;
  if (component.LookUpAttribute(name, value)) return value;
  static constexpr std::string_view kNotCommon = "$$NotCommonProperty_";
  char buffer[128];
  if (kNotCommon.size() + name.size() <= sizeof buffer) {
    kNotCommon.copy(buffer, kNotCommon.size());
    name.copy(buffer + kNotCommon.size(), name.size());
    component.LookUpAttribute(std::string_view(buffer, kNotCommon.size() + name.size()), value);
  } else {
    component.LookUpAttribute(std::string(kNotCommon) + std::string(name), value);
  }
  return value;
}

}  // namespace

std::string GetCompAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, const Kelmar::String& name) {
  return std::string(CompAttributeView(*component, name.str()));
}

std::string GetCompAttributeAnyCase(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name) {
  std::string_view value = CompAttributeView(*component, name);
  if (!value.empty()) return std::string(value);
  // The name in upper case, made on the stack: asked of every component,
  // and a name already in upper case has had its answer.
  char buffer[128];
  if (name.size() > sizeof buffer) return std::string(CompAttributeView(*component, port::Upper(std::string(name))));
  bool changed = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    buffer[i] = port::UpperChar(name[i]);
    changed = changed || buffer[i] != name[i];
  }
  if (!changed) return std::string();
  return std::string(CompAttributeView(*component, std::string_view(buffer, name.size())));
}

namespace {

// The name NormalizeAttributeName gives, as a view of `name`.
std::string_view NormalizedName(std::string_view name) {
  if (!StartsWith(name, "$$")) return name;
  const std::size_t underscore = name.find('_');
  return underscore == std::string_view::npos ? name : name.substr(underscore + 1);
}

// Per attribute of `list`, in order: its normalized name and the greatest
// kind among the attributes of that name. An object carries a handful of
// attributes: their names are compared along the list; only a long list is
// hashed.
template <typename List, typename NameOf, typename KindOf>
std::vector<std::pair<std::string_view, int>> GreatestKinds(const List& list, std::size_t count, NameOf nameOf,
                                                            KindOf kindOf) {
  constexpr std::size_t kHashedFrom = 32;
  std::vector<std::pair<std::string_view, int>> names;  // per attribute: its name and the greatest kind of it
  names.reserve(count);
  for (const auto& attribute : list) names.emplace_back(NormalizedName(nameOf(attribute)), kindOf(attribute));
  if (names.size() < kHashedFrom) {
    for (std::size_t i = 0; i < names.size(); ++i)
      for (std::size_t j = 0; j < names.size(); ++j)
        if (j != i && names[j].first == names[i].first && names[j].second > names[i].second) {
          names[i].second = names[j].second;
        }
  } else {
    std::unordered_map<std::string_view, int> greatest;
    for (const auto& [name, kind] : names) {
      const auto [at, added] = greatest.emplace(name, kind);
      if (!added && kind > at->second) at->second = kind;
    }
    for (auto& [name, kind] : names) kind = greatest[name];
  }
  return names;
}

// The attributes whose kind is the greatest among those of their (normalized)
// name.
std::vector<Kelmar::Attribute> OfGreatestKind(const Kelmar::ListAttribute& list) {
  const auto names = GreatestKinds(
      list, list.GetCount(),
      [](const Kelmar::Attribute& attribute) -> std::string_view { return attribute.GetName().str(); },
      [](const Kelmar::Attribute& attribute) { return static_cast<int>(attribute.GetType()); });
  std::vector<Kelmar::Attribute> kept;
  std::size_t i = 0;
  for (const Kelmar::Attribute& attribute : list)
    if (names[i++].second == attribute.GetType()) kept.push_back(attribute);
  return kept;
}

}  // namespace

std::vector<Kelmar::Attribute> GetCompAttributes(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  Kelmar::ListAttribute list;
  component->GetAttributes(list);
  return OfGreatestKind(list);
}

void GetCompAttributeViews(const Kelmar::ContainerT<Kelmar::IComp>& component,
                           std::vector<Kelmar::AttributeView>& views) {
  component->GetAttributeViews(views);
  const auto names = GreatestKinds(
      views, views.size(), [](const Kelmar::AttributeView& attribute) { return attribute.name; },
      [](const Kelmar::AttributeView& attribute) { return static_cast<int>(attribute.type); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < views.size(); ++i)
    if (names[i].second == views[i].type) views[kept++] = views[i];
  views.resize(kept);
}

std::vector<Kelmar::Attribute> GetBlockAttributes(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::ListAttribute list;
  block->GetAttributes(list);
  return OfGreatestKind(list);
}

bool IsInternalAttribute(std::string_view name) {
  return StartsWith(name, "$$Internal___") || StartsWith(name, "$$Internal_702 ");
}

std::string NormalizeAttributeName(const std::string& name) { return std::string(NormalizedName(name)); }

// --- Shared utilities ----------------------------------------------------------------------

std::string FormatIndex(Kelmar::Index index) {
  const std::uint32_t second = index.GetSecondWord();
  return std::to_string(index.GetFirstWord()) + "-" + std::to_string(second & 0xFFFFFFu) + "-" +
         std::to_string(second >> 24);
}

bool StartsWith(std::string_view text, const char* prefix) {
  return text.substr(0, std::char_traits<char>::length(prefix)) == prefix;
}

bool EqualValues(std::int32_t a, std::int32_t b) { return a == b; }

std::string StripExtension(const std::string& text) {
  const std::size_t at = text.find_last_of(".;");
  return at == std::string::npos ? text : text.substr(0, at);
}

bool StripEnclosingChar(std::string& result, const std::string& text, char c) {
  if (text.size() > 1 && text[0] == c) {
    result = text.substr(1, text.size() - 2);
    return true;
  }
  result = text;
  return false;
}

bool EndsWithChar(std::string_view text, char c) { return !text.empty() && text.back() == c; }

bool WiderBusFirst(const BusRecord& a, const BusRecord& b) {
  if (a.second.d_width != b.second.d_width) return a.second.d_width > b.second.d_width;
  return a.first > b.first;
}
