#pragma once
// An HDL module: a block of the design (or the global-signals module, or a
// stub), and equally an instance inside a module, whose name is the module
// it instantiates, whose instance name is its label and whose ports are its
// pins. It holds its fields in place (a design has an instance per
// component: one heap block each); a second handle (NewHandle) reads and
// changes the fields of the first. What only a block's module holds (wires,
// instances, references, ...) is made on its first change: the const
// getters read an empty list without making it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>

#include "hdl/model_records.h"
#include "hdl/names.h"
#include "hdl/objects.h"

namespace kelmar2hdl {

// An instance label that the extraction renamed.
struct RenamedLabel {
  std::string oldLabel;
  std::string newLabel;
  Kelmar::Index componentIndex;
};

struct ModuleExtra;

class CHDLModule {
 public:
  CHDLModule();
  ~CHDLModule();
  CHDLModule(const CHDLModule&) = delete;
  CHDLModule& operator=(const CHDLModule&) = delete;
  // A second handle on the module's fields: a change through either is seen
  // through both, and the fields live as long as either handle.
  static CHDLModulePtr NewHandle(const CHDLModulePtr& module);

  void SetName(HDLNamePtr name);
  const HDLNamePtr& GetNameObject() const;
  void SetLibrary(const std::string& library);
  std::string GetLibrary() const;
  void SetModelName(HDLNamePtr name);
  const HDLNamePtr& GetModelName() const;
  void SetInstanceName(HDLNamePtr name);
  const HDLNamePtr& GetInstanceName() const;

  void AddPort(const CHDLPortPtr& port);
  std::vector<CHDLPortPtr>& GetPorts();
  const std::vector<CHDLPortPtr>& GetPorts() const;
  void SetModelPorts(const std::vector<ModelPortRecord>& records);
  std::vector<ModelPortRecord>& GetModelPorts();
  const std::vector<ModelPortRecord>& GetModelPorts() const;
  // One new generic per record, named by the factory, none skipped.
  void AddGenericsFromRecords(const std::vector<ModelGenericRecord>& records);
  void AddAuxiliary(const std::shared_ptr<void>& object);
  std::vector<std::shared_ptr<void>>& GetAuxiliaries();
  void AddReference(const CHDLReferencePtr& reference);
  std::vector<CHDLReferencePtr>& GetReferences();
  const std::vector<CHDLReferencePtr>& GetReferences() const;
  void AddGeneric(const CHDLGenericPtr& generic);
  const std::vector<CHDLGenericPtr>& GetGenerics() const;
  // The first port whose legal name is exactly `name`, or none.
  CHDLPortPtr FindPortByName(const std::string& name) const;
  void AddWire(const CHDLWirePtr& wire);
  // Removes every entry of the wire.
  void RemoveWire(const CHDLWirePtr& wire);
  // Moves `moved` from the last port connected to it to the last port
  // connected to `target`, when both exist.
  void TransferWire(const CHDLWirePtr& moved, const CHDLWirePtr& target);
  std::vector<CHDLWirePtr>& GetWires();
  const std::vector<CHDLWirePtr>& GetWires() const;
  CHDLWirePtr FindWireByName(const std::string& name) const;
  void AddInstance(const CHDLModulePtr& instance);
  std::vector<CHDLModulePtr>& GetInstances();
  const std::vector<CHDLModulePtr>& GetInstances() const;

  void SetHasDeviceParameters();
  bool HasDeviceParameters() const;
  // 0 normal, 1 excluded ("Exclude" Yes), 2 shunted ("Exclude" Shunt).
  void SetKind(std::int32_t kind);
  std::int32_t GetKind() const;
  void SetHasModelFile();
  bool HasModelFile() const;
  void SetBlockIndex(const Kelmar::Index& index);
  Kelmar::Index GetBlockIndex() const;
  std::vector<RenamedLabel>& GetRenamedLabels();
  const std::vector<RenamedLabel>& GetRenamedLabels() const;
  // Records that an instance's label changed from `oldLabel` to `newLabel`.
  void RecordInstanceRename(const HDLNamePtr& newLabel, const HDLNamePtr& oldLabel, const Kelmar::Index& component);
  // Project mode: the instance carries a special property among its generics.
  void SetExcludedFlag();
  bool GetExcludedFlag() const;
  // The simulation pin map of an instance (the model lookup's port records).
  void SetPinMap(const std::vector<ModelPortRecord>& records) { SetModelPorts(records); }
  std::vector<ModelPortRecord>& GetPinMap() { return GetModelPorts(); }
  const std::vector<ModelPortRecord>& GetPinMap() const { return GetModelPorts(); }
  // A port tied to a net that another port of the block names: written as
  // "assign target = source;" (target and source as written). With a target
  // wire, the target is that net as the module writes it (its name, or its
  // bit of a bus); with a source wire, so is the source (either, a global
  // net, qualified by the unit of the global signals).
  struct PortTie {
    std::string target;
    std::string source;
    CHDLWirePtr targetWire = nullptr;
    CHDLWirePtr sourceWire = nullptr;
  };
  void AddPortTie(PortTie tie);
  const std::vector<PortTie>& GetPortTies() const;
  // Whether a generic's name equals `name` (by the factory's EqualName).
  bool HasGeneric(const std::string& name) const;

 private:
  struct Record {
    HDLNamePtr name;
    HDLNamePtr instanceName;
    std::vector<CHDLPortPtr> ports;
    std::unique_ptr<std::vector<CHDLGenericPtr>> generics;  // made with the first generic
    std::unique_ptr<ModuleExtra> extra;
    Kelmar::Index blockIndex;
    std::int32_t kind = 0;
    bool hasDeviceParameters = false;
    bool hasModelFile = false;
    bool excludedFlag = false;

    ModuleExtra& Extra();
    std::vector<CHDLGenericPtr>& Generics();
  };
  // The module-only members, or an empty set of them (made on first change).
  const ModuleExtra& Extra() const;
  // The fields: this handle's own, or those of the handle it was made from
  // (which its owner keeps alive).
  Record* m_impl;
  Record m_own;
};

}  // namespace kelmar2hdl

// A generic of a model record: named by the run's factory, with the
// record's value, type and default.
kelmar2hdl::CHDLGenericPtr MakeGenericFromRecord(const ModelGenericRecord& record);

// False for no module; otherwise whether the module lacks the generic.
bool IsGenericAbsent(const kelmar2hdl::CHDLModulePtr& module, const std::string& name);

// The legal spelling of a raw name (the run's factory).
std::string LegalizeName(const std::string& raw);

// Joins two names so that an escaped identifier stays one: D and 3 give D3;
// "\bus[1] " and 7 give "\bus[1]7 ".
std::string JoinHdlNames(const std::string& first, const std::string& second);
