#pragma once
// Generics (Verilog parameters) of components and blocks: from their
// attribute lists (filtered by -generics_filter), from the model-mapping
// files, and completed with the names every component of one kind carries;
// and the run's component registry that collects those names.
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <hdl/index_map.h>
#include <hdl/model_records.h>
#include <hdl/objects.h>
#include <hdl/place_map.h>
#include <kelmar/Kelmar.h>

using GenericList = std::vector<kelmar2hdl::CHDLGenericPtr>;

// A generic of an attribute: none for an internal attribute or one the filter
// rejects; else named by the normalised name, the value with its line feeds
// written as "\n".
kelmar2hdl::CHDLGenericPtr AttributeToGeneric(const Kelmar::Attribute& attribute);
// With `typeOnly`, only attributes of kind 3 (occurrence).
GenericList AttributesToGenerics(const std::vector<Kelmar::Attribute>& attributes, bool typeOnly);
// One generic per record: name, value, type and default from the record.
void AppendModelGenerics(GenericList& generics, const std::vector<ModelGenericRecord>& records);
// Adds, unnamed by the factory and without value, every name registered for
// the component's kind that `generics` lacks.
void AddRegisteredGenerics(GenericList& generics, const Kelmar::ContainerT<Kelmar::IComp>& component);

// With a Models file: the model's generics (the Instances file's when it has
// any). Without: the attribute generics, completed with the registered names.
GenericList GetCompGenerics(const Kelmar::ContainerT<Kelmar::IComp>& component, bool typeOnly);
// Without a Models file: the block's attribute generics; with one, none.
GenericList GetBlockGenerics(const Kelmar::ContainerT<Kelmar::IBlock>& block);

namespace kelmar2hdl {
class CBlockHierarchyNode;
}

// The OAT generics of the node's component (kind-3 attributes), appended to
// `generics`, when the node stands for a component that has OATs.
void CollectNodeComponentAttributes(GenericList& generics, const kelmar2hdl::CBlockHierarchyNode& node);

namespace kelmar2hdl {

// The run's component registry: per kind of component (its legal name and
// the Index of the child block the hierarchy descends into, or an empty
// Index) the names of the generics its components carry; per component its
// model from the mapping files.
class CCompManager {
 public:
  static CCompManager& Instance();

  // Registers a component met by the hierarchy build, of the kind (`name`,
  // `block`); `name` is the legal name of its symbol (LegalizeName). A
  // component met again (another occurrence of its block) is known already
  // and adds nothing.
  void AddComp(const Kelmar::Index& component, std::string_view name, const Kelmar::Index& block);
  void AddComp(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name,
               const Kelmar::Index& block);
  // The generic names of the kind (an empty entry is made when it is new).
  std::set<std::string>& GetAttributeNames(const std::string& name, const Kelmar::Index& block);
  bool IsRegistered(const Kelmar::Index& component) const;
  // The registered model of a component, or none (also for a component
  // whose mapping files name no model).
  const ComponentModel* GetModel(const Kelmar::Index& component) const;

 private:
  struct Names {
    std::set<std::string> generics;
    std::set<std::string> second;
  };
  // Kinds are found by the name's text, without a copy of it.
  using Kind = std::pair<std::string, Kelmar::Index>;
  struct KindLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const int order = std::string_view(a.first).compare(std::string_view(b.first));
      return order < 0 || (order == 0 && a.second < b.second);
    }
  };
  Names& NamesOf(std::string_view name, const Kelmar::Index& block);
  // The names of the generics GetCompGenerics(component, false) gives, added
  // to `names`, without making the generics; `registered` holds the names
  // registered for the component's kind (what AddRegisteredGenerics adds).
  void AddGenericNames(const Kelmar::ContainerT<Kelmar::IComp>& component, std::set<std::string>& names,
                       const std::set<std::string>& registered);
  // The generic name an attribute of that name gives, or null (an internal
  // attribute, one the filter rejects), worked out once per name.
  const std::string* GenericNameOf(std::string_view attribute);

  std::map<Kind, Names, KindLess> m_names;
  PlaceMap<std::uint8_t> m_met;  // 1: a registered component
  std::unordered_map<std::uint64_t, ComponentModel> m_models;
  static constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNoGeneric = 0xFFFFFFFEu;
  IndexMap<std::uint32_t> m_genericNames;  // by the address and length of an attribute name
  Kelmar::IComp m_namesOf;                 // of the design whose texts those are (kept open by the handle)
  std::deque<std::string> m_genericNameTexts;
  std::vector<Kelmar::AttributeView> m_views;  // room for a component's attributes
};

}  // namespace kelmar2hdl
