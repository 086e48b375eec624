// Component extraction: the instances of a block's module.
#include "verinet/instances.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <utility>

#include <hdl/hdl_files.h>
#include <hdl/model_arena.h>
#include <hdl/model_lookup.h>
#include <hdl/names.h>
#include <hdl/settings_file.h>
#include <port/text.h>

#include "verinet/attributes.h"
#include "verinet/extraction.h"
#include "verinet/generics.h"
#include "verinet/log.h"
#include "verinet/name_clashes.h"
#include "verinet/options.h"
#include "verinet/run_context.h"
#include "verinet/text_utils.h"

using kelmar2hdl::CHDLModule;
using kelmar2hdl::CHDLModulePtr;
using kelmar2hdl::GetObjectFactory;

namespace {

// The first attribute of the list with a non-empty value (read as a view:
// only the value taken is copied).
bool FirstAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, std::initializer_list<std::string_view> names,
                    std::string& value) {
  for (const std::string_view name : names) {
    std::string_view text;
    if (component->LookUpAttribute(name, text, Kelmar::AT_ANY) && !text.empty()) {
      value = text;
      return true;
    }
  }
  return false;
}

// 1 excluded ("Yes"), 2 shunted ("Shunt"), 0 any other text.
int ExclusionKind(const std::string& value) {
  if (port::IEquals(value, "Yes")) return 1;
  if (port::IEquals(value, "Shunt")) return 2;
  return 0;
}

bool HasTypeBit(const Kelmar::BitContainerT<Kelmar::ECompType>& type, unsigned bit) { return type.Test(bit); }

// The port names of each block that instances name, gathered once a run.
struct BlockPortNames {
  // Keyed by the block's 64-bit index, so two blocks of the same name would still keep separate
  // sets.
  std::unordered_map<std::uint64_t, std::unordered_set<std::string>> byBlock;

  // Fills the block's set at the first request and returns the stored one afterwards. The
  // reference stays valid while other blocks are added, because an unordered_map does not move its
  // elements when it grows.
  const std::unordered_set<std::string>& Of(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
    Kelmar::Index index;
    block->GetIndex(index);
    // The empty set is entered before the ports are read, so a block whose ports cannot be
    // iterated is remembered as having none and is not asked again. Each named pin of its
    // instances is then left out.
    const auto [entry, made] = byBlock.try_emplace(index.GetValue64());
    if (made) {
      Kelmar::IteratorT<Kelmar::IPort> ports;
      if (block->GetIterPorts(ports))
        for (; ports.IsValid(); ++ports) {
          Kelmar::String name;
          ports->GetName(name);
          entry->second.insert(name.str());
        }
    }
    return entry->second;
  }
};

// A pin of a block instance that names no port of the block would be a
// connection to nothing the module has: it is reported and left out.
void LeaveOutStrayPins(CHDLModule& instance, const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  const std::unordered_set<std::string>& names = verinet::CurrentRunContext().Get<BlockPortNames>().Of(block);
  std::vector<kelmar2hdl::CHDLPortPtr>& pins = instance.GetPorts();
  // This edits the instance's own port list in place. Null entries are kept, so code that walks
  // the ports later must still test for them.
  std::erase_if(pins, [&](const kelmar2hdl::CHDLPortPtr& pin) {
    if (!pin) return false;
    const SSignalName& signal = pin->GetSignalName();
    // The full name is compared when there is one, else the plain name. The match with the block's
    // port names is exact, including case.
    const std::string& name = signal.d_fullName.empty() ? signal.d_name : signal.d_fullName;
    if (names.count(name)) return false;
    Kelmar::String blockName;
    block->GetName(blockName);
    const kelmar2hdl::HDLNamePtr& label = instance.GetInstanceName();
    CNetlistLog::Instance().Print("WARNING: Instance " + (label ? label->GetName() : std::string()) + " of block " +
                                  blockName.str() + ": pin " + name + " names no port of the block; it is left out." +
                                  "\n");
    return true;
  });
}

}  // namespace

std::string GetCompLabel(const Kelmar::ContainerT<Kelmar::IComp>& component) {
  return std::string(component->LabelView());
}

// Gives the instances in the order the components are met. Hetero gates that share a designator
// become one instance, placed where the first of them stood; components that only mark global nets
// give none.
std::vector<CHDLModulePtr> BuildInstances(const Kelmar::ContainerT<Kelmar::IBlock>& block,
                                          const Kelmar::ContainerT<Kelmar::IPath>& path, bool noBus, bool project,
                                          const CHDLModulePtr& module, const ModuleNames& moduleNames) {
  std::vector<CHDLModulePtr> result;
  // Local to the call, so gates are merged only within one block, even if another block uses the
  // same designator.
  std::map<std::string, CHDLModulePtr> heteroMap;
  Kelmar::IteratorT<Kelmar::IComp> it;
  // A valid path supplies the components; without one the block does, with an empty type set as
  // the filter.
  const bool started = path.IsValid() ? bool(path->GetIterComps(it))
                                      : bool(block->GetIterComps(Kelmar::BitContainerT<Kelmar::ECompType>(), it));
  if (!started) return result;
  for (; it.IsValid(); ++it) {
    const Kelmar::ContainerT<Kelmar::IComp> component = *it;
    Kelmar::BitContainerT<Kelmar::ECompType> type;
    // A component whose type cannot be read skips these filters and is built like any other.
    if (component->GetType(type)) {
      if (HasTypeBit(type, 20) || HasTypeBit(type, 5) || HasTypeBit(type, 14) || HasTypeBit(type, 4)) continue;
      // The call does more than test: it marks the connected nets as global. When it returns false
      // the component goes on and becomes an ordinary instance.
      if (HasTypeBit(type, 3) && ExtractGlobalSignals(component, noBus)) continue;
    }
    // Both attributes must have text. What "Hetero" says does not matter here, so even "No"
    // counts.
    if (!GetCompAttributeAnyCase(component, "Hetero").empty() && !GetCompAttribute(component, "HETERO_SYMNAME").empty()) {
      Kelmar::String refdes;
      component->GetAttribute("Ref Designator", refdes, Kelmar::AT_ANY);
      // Gates without a designator are not merged: each is an instance of its own.
      if (refdes.str().empty()) {
        result.push_back(AddHeteroGate(component, nullptr, noBus));
        continue;
      }
      const auto found = heteroMap.find(refdes.str());
      if (found != heteroMap.end()) {
        // The returned pointer can be dropped, as it is the instance already in the result. With
        // two gates of U1, the first adds the entry and the second only adds its pins to it.
        AddHeteroGate(component, found->second, noBus);
      } else {
        CHDLModulePtr instance = AddHeteroGate(component, nullptr, noBus);
        heteroMap.emplace(refdes.str(), instance);
        result.push_back(instance);
      }
      continue;
    }
    result.push_back(BuildInstance(component, noBus, project, module, moduleNames));
  }
  return result;
}

CHDLModulePtr BuildInstance(const Kelmar::ContainerT<Kelmar::IComp>& component, bool noBus, bool project,
                            const CHDLModulePtr& /*module*/, const ModuleNames& moduleNames) {
  const auto factory = GetObjectFactory();
  auto instance = kelmar2hdl::MakeModelObject<CHDLModule>();
  instance->SetInstanceName(factory->CreateName(GetCompLabel(component)));
  Kelmar::Index index;
  component->GetIndex(index);
  instance->SetBlockIndex(index);
  const std::string exclude = GetCompAttributeAnyCase(component, "Exclude");
  if (!exclude.empty()) instance->SetKind(ExclusionKind(exclude));

  std::string model;
  // The order of the names is their precedence: with an empty "HDL Model" and MODEL set to and2.v,
  // the model is and2.v. Under project only "Part Name" is asked.
  const bool named = project ? FirstAttribute(component, {"Part Name"}, model)
                             : FirstAttribute(component, {"HDL Model", "MODEL", "Block Name"}, model);
  std::string blockName;
  Kelmar::ContainerT<Kelmar::IBlock> child;
  if (!named) {
    Kelmar::String childName;
    // This condition also fills child, which the code below uses again. When an attribute gave the
    // model, child is still unset at that point.
    if (component->GetChildBlock(child) && child->GetName(childName) && !childName.str().empty()) {
      model = childName.str();
      blockName = model;
    } else {
      Kelmar::String own;
      component->GetName(own);
      model = own.str();
    }
  }
  // A model name from an attribute may carry a file extension (and2.v); a
  // block's own name is the module's name as it stands (alu.v2).
  if (factory->IsCaseSensitive()) ReadHDLFileAttributes(component, *instance, model);
  // blockName is set only when the model was taken from the child block. Any other origin makes
  // this false, and the extension is then stripped.
  const bool isBlock = !blockName.empty() && model == blockName;
  // A component of a block (whatever module an attribute names for it) is
  // no cell: only a leaf takes a cell's name of its own.
  const bool hasChild = child.IsValid() || component->GetChildBlock(child);
  const std::string module = isBlock ? model : StripExtension(model);
  instance->SetName(hasChild ? moduleNames.Of(module) : moduleNames.OfCell(module));

  instance->GetPorts() = BuildComponentPinPorts(component, noBus);
  // Must follow the assignment of the ports, which replaces the whole list. A leaf has no block
  // whose ports its pins could be compared with.
  if (hasChild) LeaveOutStrayPins(*instance, child);

  const bool generics = CGenericsSettings::Instance().IsEnabled();
  // Under project the generics are walked even when they are disabled, because a special property
  // must still flag the instance. In that case only the special ones are added.
  if (generics || project) {
    for (const kelmar2hdl::CHDLGenericPtr& generic : GetCompGenerics(component, false)) {
      const auto name = generic->GetNameObject();
      bool marked = false;
      if (project && name && IsSpecialProperty(name->GetName())) {
        instance->SetExcludedFlag();
        instance->SetHasDeviceParameters();
        marked = true;
      }
      if (generics || marked) instance->AddGeneric(generic);
    }
  }
  std::vector<ModelPortRecord> pinMap;
  std::string modelName;
  const std::vector<ModelGenericRecord> modelGenerics = ReadSimulationMapping(component, pinMap, modelName);
  // The map has to be stored before CheckPinModes, which reads it from the instance and returns at
  // once when it is empty.
  instance->SetPinMap(pinMap);
  CheckPinModes(*instance);
  // The model's generics are a fallback, used only when the component gave none of its own; the
  // two sets are not mixed.
  if (generics && instance->GetGenerics().empty()) instance->AddGenericsFromRecords(modelGenerics);
  // Done last, when the instance has its final ports and generics.
  ResolveNameClashes(*instance, noBus);
  return instance;
}

// With a null existing, makes the instance and takes its label, module name and HDL file from this
// gate. Later gates add only their ports, generics and exclusion, so the first gate met decides
// the names.
CHDLModulePtr AddHeteroGate(const Kelmar::ContainerT<Kelmar::IComp>& component, const CHDLModulePtr& existing,
                            bool noBus) {
  const auto factory = GetObjectFactory();
  CHDLModulePtr instance = existing;
  if (!instance) {
    instance = kelmar2hdl::MakeModelObject<CHDLModule>();
    std::string label = GetCompAttribute(component, "HETERO_LABEL");
    if (label.empty()) label = GetCompAttribute(component, "Ref Designator");
    if (label.empty()) label = GetCompLabel(component);
    instance->SetInstanceName(factory->CreateName(label));
    instance->SetName(factory->CreateName(StripExtension(GetCompAttribute(component, "HETERO_SYMNAME"))));
    // The first of these attributes that is present ends the search, so one file at most is
    // registered for an instance.
    for (const char* name : {"VHDL File", "VHDLFILE", "Verilog File", "VFILE"}) {
      Kelmar::String file;
      if (!component->GetAttribute(name, file, Kelmar::AT_ANY)) continue;
      CGenaratedFilesContainer::Instance().AddFile(file.str(), "", "", "Exported");
      break;
    }
  }
  const std::string exclude = GetCompAttributeAnyCase(component, "Exclude");
  if (!exclude.empty()) {
    const int kind = ExclusionKind(exclude);
    // Excluded outweighs shunted, and shunted outweighs other text, whatever the order of the
    // gates. For example "Shunt", "No", "Yes" gives 2, 2, 1.
    if (instance->GetKind() == 1) {
      // stays excluded
    } else if (instance->GetKind() == 2) {
      if (kind == 1) instance->SetKind(1);
    } else {
      instance->SetKind(kind);
    }
  }
  for (const kelmar2hdl::CHDLPortPtr& port : BuildComponentPinPorts(component, noBus)) instance->AddPort(port);
  if (CGenericsSettings::Instance().IsEnabled())
    for (const kelmar2hdl::CHDLGenericPtr& generic : GetCompGenerics(component, false)) instance->AddGeneric(generic);
  // Runs again after each gate, since the ports just added may clash with those of earlier gates.
  ResolveNameClashes(*instance, noBus);
  return instance;
}

// Works in two passes: the first finds the tie value (1 ground, 2 power, 0 no supply), the second
// writes it to every net on the pins.
bool ExtractGlobalSignals(const Kelmar::ContainerT<Kelmar::IComp>& component, bool noBus) {
  std::uint32_t tie = 0;
  bool decided = false;
  Kelmar::IteratorT<Kelmar::IPin> pins;
  if (component->GetIterPins(pins)) {
    // Walks a copy of the iterator, so that pins still stands at the first pin for the second
    // pass. The first ground or power pin decides.
    for (Kelmar::IteratorT<Kelmar::IPin> it = pins; it.IsValid() && !decided; ++it) {
      int type = 0;
      if (!it->GetType(type)) continue;
      if (type == Kelmar::PT_GROUND) {
        tie = 1;
        decided = true;
      } else if (type == Kelmar::PT_POWER) {
        tie = 2;
        decided = true;
      }
    }
  }
  // The name is consulted only when no pin type decided. Any name not listed keeps the tie at 0:
  // the nets become global but not supplies.
  if (!decided) {
    const std::string name = GetCompAttributeAnyCase(component, "Global Signal Name");
    if (name == "GND" || name == "AGND") tie = 1;
    if (name == "VDD" || name == "VCC") tie = 2;
  }
  bool marked = false;
  for (; pins.IsValid(); ++pins) {
    const kelmar2hdl::CHDLPortPtr port = GetOrCreatePinPort(*pins, noBus);
    if (!port) continue;
    for (const kelmar2hdl::CHDLWirePtr& wire : port->GetConnectedWires()) {
      if (!wire) continue;
      // A changed copy is set back, so the net's name and other signal data are kept. IsReference
      // in modules.cpp later reads these two fields.
      SSignalName signal = wire->GetSignalName();
      signal.d_tieValue = tie;
      signal.d_global = 1;
      wire->SetSignalName(signal);
      kelmar2hdl::AddGlobalSignal(wire);
      marked = true;
    }
  }
  // A supply symbol with nothing connected still counts as handled and gets no instance. False
  // means that no net was marked and no supply recognised.
  return marked || tie != 0;
}

// Only reports; neither the ports nor the map are changed.
void CheckPinModes(CHDLModule& instance) {
  if (std::as_const(instance).GetPinMap().empty()) return;
  const std::string model = instance.GetNameObject() ? instance.GetNameObject()->GetName() : std::string();
  for (const kelmar2hdl::CHDLPortPtr& port : instance.GetPorts()) {
    if (!port) continue;
    const std::string name = port->GetNameObject() ? port->GetNameObject()->GetName() : std::string();
    for (const ModelPortRecord& record : std::as_const(instance).GetPinMap()) {
      // Modes are compared without regard to case. A pin without a record is passed over, and a
      // pin with several is checked against each.
      if (record.pinName != name || EqualsNoCase(record.mode, port->GetDirection())) continue;
      CNetlistLog::Instance().Print("WARNING: Component's " + model + " pin " + name + " has mode " +
                                    port->GetDirection() + " but model's " + record.modelName + " port " +
                                    record.portName + " has mode " + record.mode + "." + "\n");
    }
  }
}
