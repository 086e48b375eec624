// Component declarations of a block: one per distinct component model, named
// after the symbol (with a numeric suffix where two models share a symbol
// name), followed by one "for ... use" binding line per instance.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "attributes.h"
#include "kelmar/Queries.h"
#include "port/text.h"
#include "vhdlams/VHDLgen.h"
#include "vhdlams/messages.h"

namespace vhdlams {
namespace {

std::string SymbolNameOf(const Kelmar::IComp& comp) {
  Kelmar::String name;
  comp.GetName(name);
  return name.str();
}

std::string NameOf(const Kelmar::IObject& object) {
  Kelmar::String name;
  object.GetName(name);
  return name.str();
}

std::string_view SimulationModelOf(const Kelmar::IComp& comp) {
  return FirstAttributeView(comp, {"Simulation Model", "SIMMODEL"});
}

// The value of the last attribute of that name, of any kind; nothing without one.
std::optional<std::string_view> LastAttributeValue(const std::vector<Kelmar::AttributeView>& attributes,
                                                   std::string_view name) {
  for (auto at = attributes.rbegin(); at != attributes.rend(); ++at)
    if (at->name == name) return at->value;
  return std::nullopt;
}

// The names of the component's pins, in order.
std::vector<std::string> PinNames(const Kelmar::IComp& comp) {
  std::vector<std::string> names;
  Kelmar::IteratorT<Kelmar::IPin> pins;
  comp.GetIterPins(pins);
  for (; pins.IsValid(); ++pins) names.emplace_back(pins->NameView());
  return names;
}

// Whether the component's pins are named, in order, as `names`.
bool PinsNamedAs(const Kelmar::IComp& comp, const std::vector<std::string>& names) {
  Kelmar::IteratorT<Kelmar::IPin> pins;
  comp.GetIterPins(pins);
  std::size_t at = 0;
  for (; pins.IsValid(); ++pins, ++at)
    if (at == names.size() || pins->NameView() != names[at]) return false;
  return at == names.size();
}

}  // namespace

VHDLgen::BindingKind VHDLgen::BindingKindOf(const Comp& comp) {
  comp->GetAttributeViews(attributeViews_);
  return BindingKindOfViews(comp);
}

VHDLgen::BindingKind VHDLgen::BindingKindOfViews(const Comp& comp) const {
  const bool hasModel = std::any_of(attributeViews_.begin(), attributeViews_.end(), [](const Kelmar::AttributeView& a) {
    return a.name == "Simulation Model" || a.name == "SIMMODEL";
  });
  if (hasModel) {
    const std::string_view model = FirstAttributeView(attributeViews_, {"Simulation Model", "SIMMODEL"});
    if (model == "VHDL" || model == "VHDL-AMS") return BindingKind::kVhdlModel;
    if (model == "SPICE") return BindingKind::kSpiceSubcircuit;
    if (model == "SCH" || model == "SCHEMATIC") return BindingKind::kSchematic;
    return BindingKind::kNone;
  }
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  comp->GetType(types);
  return types.Contains(Kelmar::Query::kBlockInstance) ? BindingKind::kSchematic : BindingKind::kNone;
}

std::string VHDLgen::ComponentBaseName(const Comp& comp) {
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  comp->GetType(types);
  if (Block child; types.Contains(Kelmar::Query::kBlockInstance) && comp->GetChildBlock(child) && child.IsValid())
    return NameOf(*child);
  const std::string_view symbol = comp->NameView();
  const std::size_t dot = symbol.find('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? symbol : symbol.substr(0, dot));
}

std::string VHDLgen::DeclarationName(const Comp& comp, const std::string& identity) const {
  const auto found = componentDecls.find(identity);
  return found != componentDecls.end() ? found->second : ComponentBaseName(comp);
}

std::string VHDLgen::DeclarationIdentifier(const std::string& declaration, const Comp& comp) {
  std::string legal = LegalizeVhdlName(declaration).identifier;
  if (legal.empty() || legal[0] == '\\') return legal;
  Kelmar::BitContainerT<Kelmar::ECompType> types;
  comp->GetType(types);
  if (Block child; types.Contains(Kelmar::Query::kBlockInstance) && comp->GetChildBlock(child) && child.IsValid()) {
    const std::string blockName = NameOf(*child);
    if (blockName == declaration) return EntityIdentifier(blockName);
  }
  if (port::IEquals(legal, "work")) return ExtendedIdentifier(legal);
  return legal;
}

std::string VHDLgen::VhdlModelBinding(std::optional<std::string_view> configuration,
                                      std::optional<std::string_view> model, const std::string& legalDeclaration) {
  if (configuration && !configuration->empty()) return "configuration " + std::string(*configuration) + ";\n";
  if (model && !model->empty())
    return (model->find('.') == std::string_view::npos ? "entity WORK." : "entity ") + std::string(*model) + ";\n";
  // Without a usable model the component is bound as one of no known kind.
  return "entity WORK." + legalDeclaration + ";\n";
}

void VHDLgen::ReserveCellEntities(const Block& block) {
  // The components of a block mostly share a few cells: the last name taken
  // is not taken again.
  std::string lastTaken;
  const auto take = [&](std::string_view name) {
    if (name == lastTaken && !lastTaken.empty()) return;
    lastTaken = name;
    entitiesTaken_.insert(lastTaken);
  };
  ForEachPartOrInstance(block, [&](const Comp& comp) {
    // A block instance binds its block's entity, which is the one named here.
    Kelmar::BitContainerT<Kelmar::ECompType> types;
    comp->GetType(types);
    if (types.Contains(Kelmar::Query::kBlockInstance)) return;
    comp->GetAttributeViews(attributeViews_);
    if (IsExcludedByViews(comp)) return;
    switch (BindingKindOfViews(comp)) {
      case BindingKind::kSchematic:
        return;
      case BindingKind::kVhdlModel: {
        if (const auto configuration = LastAttributeValue(attributeViews_, "$$NotCommonProperty_VHDL_CONFIGURATION");
            configuration && !configuration->empty())
          return;
        if (const auto model = LastAttributeValue(attributeViews_, "VHDL Model"); model && !model->empty()) {
          const std::size_t dot = model->find('.');
          if (dot == std::string_view::npos)
            take(*model);
          else if (port::IEquals(port::TrimView(model->substr(0, dot)), "work"))
            take(port::TrimView(model->substr(dot + 1)));
          return;
        }
        break;
      }
      default:
        break;
    }
    take(LegalizeVhdlName(ComponentBaseName(comp)).identifier);
  });
}

void VHDLgen::WriteComponentDeclarations(const Block& block) {
  // The declaration names in the order they were made, each with the first
  // component that took it.
  std::vector<std::pair<std::string, Comp>> declarations;
  // Per declaration, what its further components add to its ports. One whose
  // pins are named as the first component's adds nothing and is not kept: a
  // block of a million copies of one symbol keeps none.
  struct Sharing {
    std::vector<std::string> firstPins;  // the pin names of the first component
    std::vector<Comp> others;            // the further components whose pins differ
    bool shared = false;                 // whether any further component takes it
  };
  std::vector<Sharing> sharing;
  // Component names compare without regard to case, as VHDL compares them.
  std::unordered_map<std::string, std::size_t, port::IHash, port::IEqual> declarationByName;
  std::unordered_map<std::string, int, port::IHash, port::IEqual> nextSuffix;  // base name to the next number to try

  sharedDeclarationPorts.clear();
  UseFactsOf(block, false);
  ForEachPartOrInstanceAt(block, [&](std::size_t position, const Comp& comp) {
    if (!IsExcludedAt(position, comp)) {
      const std::string base = ComponentBaseName(comp);
      const std::string& identity = ComponentIdentityAt(position, comp);
      if (const auto known = componentDecls.find(identity); known != componentDecls.end()) {
        if (const auto at = declarationByName.find(known->second); at != declarationByName.end()) {
          Sharing& further = sharing[at->second];
          further.shared = true;
          if (!PinsNamedAs(*comp, further.firstPins)) further.others.push_back(comp);
        }
      } else if (!declarationByName.count(base)) {
        declarationByName.emplace(base, declarations.size());
        declarations.emplace_back(base, comp);
        sharing.push_back({PinNames(*comp), {}, false});
        componentDecls[identity] = base;
      } else {
        int& next = nextSuffix[base];
        std::string name;
        do {
          name = base + "_" + std::to_string(next++);
        } while (suffixedDeclNames.count(name) || declarationByName.count(name));
        suffixedDeclNames[name] = name;
        declarationByName.emplace(name, declarations.size());
        declarations.emplace_back(name, comp);
        sharing.push_back({PinNames(*comp), {}, false});
        componentDecls[identity] = name;
      }
    }
    const std::string_view model = SimulationModelOf(*comp);
    if (model.empty() || model == "VHDL" || model == "VHDL-AMS" || model == "SCH" || model == "SCHEMATIC") return;
    if (model == "SPICE") {
      WriteSpiceWrapper(comp);
    } else {
      PrintMessage(kMsgUnknownSimulationModel, {std::string(model), instancePath, SymbolNameOf(*comp)});
    }
  });

  ++indent;
  for (std::size_t at = 0; at < declarations.size(); ++at) {
    const auto& [name, comp] = declarations[at];
    if (name == kReadOutputBufferDeclaration) continue;
    const std::string legal = DeclarationIdentifier(name, comp);
    Out() << indent << "component " << legal << "\n";
    ++indent;
    Kelmar::ListAttribute attributes;
    comp->GetAttributes(attributes);
    WriteCommentLines(attributes);
    ReadSimulationMapping(comp);
    if (ReadInstancesInfo(comp, true)) {
      WriteMappedGenericClause();
    } else {
      WriteGenericClause(attributes);
    }
    collectingPorts = &sharedDeclarationPorts[name];
    // The instances fill in the ports a declaration has and they lack.
    if (!WritePortClause(comp, false, false, sharing[at].others) && !sharing[at].shared)
      sharedDeclarationPorts.erase(name);
    collectingPorts = nullptr;
    // The value of an input that a component of the declaration lacks (std_logic has its spare signal already).
    if (const auto shared = sharedDeclarationPorts.find(name); shared != sharedDeclarationPorts.end()) {
      for (const DeclaredPort& port : shared->second) {
        const std::string type = port::Lower(port.type);
        if (port.array || type == "std_logic" || !port::IEquals(port::TrimView(port.mode), "in") ||
            spareSignals.count("Left" + type))
          continue;
        AddSpareSignal("Left" + type, port.type, port.type + "'left");
      }
    }
    --indent;
    Out() << indent << "end component " << legal << ";\n\n";
  }

  // The labels given out here are given out again, in the same order, to the instances.
  adjustedLabels.clear();
  ForEachPartOrInstanceAt(block, [&](std::size_t position, const Comp& comp) {
    if (IsExcludedAt(position, comp)) return;
    comp->GetAttributeViews(attributeViews_);
    const BindingKind kind = BindingKindOfViews(comp);
    if (kind == BindingKind::kNone) return;
    // A VHDL model's binding, read while the component's attributes are at hand.
    std::optional<std::string_view> configuration, model;
    if (kind == BindingKind::kVhdlModel) {
      configuration = LastAttributeValue(attributeViews_, "$$NotCommonProperty_VHDL_CONFIGURATION");
      model = LastAttributeValue(attributeViews_, "VHDL Model");
    }
    const std::string& identity = ComponentIdentityAt(position, comp);
    const std::string declaration = DeclarationName(comp, identity);
    const std::string legalDeclaration = LegalizeVhdlName(declaration).identifier;
    int copies = ArrayCopies(comp);
    const auto single = arrayNotReplicated.find(identity);
    if (single != arrayNotReplicated.end() && single->second) copies = 0;
    std::string binding;
    switch (kind) {
      case BindingKind::kVhdlModel:
        binding = VhdlModelBinding(configuration, model, legalDeclaration);
        break;
      case BindingKind::kSpiceSubcircuit:
        binding = "entity WORK." + legalDeclaration + "(SPICE_SUBCKT);\n";
        break;
      default: {
        // A block instance is bound to its block's entity and architecture,
        // whatever its declaration is called.
        Block child;
        const std::string entity =
            comp->GetChildBlock(child) && child.IsValid() ? NameOf(*child) : declaration;
        binding = "entity WORK." + (child.IsValid() ? EntityIdentifier(entity) : LegalizeVhdlName(entity).identifier) + "(" +
                  LegalizeVhdlName("arch_" + entity).identifier + ");\n";
        break;
      }
    }
    for (int copy = 0; copy < std::max(copies, 1); ++copy) {
      const std::string label =
          copies > 0
              ? LegalizeVhdlName(AdjustInstanceLabel(comp, InstanceName(comp, true) + "_" + std::to_string(copy)))
                    .identifier
              : InstanceName(comp, false, position);
      Out() << indent << "for " << label << ": " << DeclarationIdentifier(declaration, comp) << " use " << binding;
    }
  });
  --indent;
  Out() << "\n";
}

}  // namespace vhdlams
