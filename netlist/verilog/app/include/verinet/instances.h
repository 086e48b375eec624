#pragma once
// The components of a block as instances of its module: model name, label,
// exclusion kind, pin ports, generics and simulation pin map; the gates of
// a heterogeneous part merged into one instance; global-signal components
// turned into global signals; pin modes checked against the model.
#include <memory>
#include <string>
#include <vector>

#include <hdl/module.h>
#include <kelmar/Kelmar.h>

#include "verinet/name_clashes.h"

std::vector<kelmar2hdl::CHDLModulePtr> BuildInstances(const Kelmar::ContainerT<Kelmar::IBlock>& block,
                                                      const Kelmar::ContainerT<Kelmar::IPath>& path, bool noBus,
                                                      bool project, const kelmar2hdl::CHDLModulePtr& module,
                                                      const ModuleNames& moduleNames = ModuleNames::None());
// An instance of a block or a model takes the module name `moduleNames`
// gives its raw name.
kelmar2hdl::CHDLModulePtr BuildInstance(const Kelmar::ContainerT<Kelmar::IComp>& component, bool noBus, bool project,
                                        const kelmar2hdl::CHDLModulePtr& module,
                                        const ModuleNames& moduleNames = ModuleNames::None());
// Adds the gate to the part's instance (made when `existing` is empty).
kelmar2hdl::CHDLModulePtr AddHeteroGate(const Kelmar::ContainerT<Kelmar::IComp>& component,
                                        const kelmar2hdl::CHDLModulePtr& existing, bool noBus);
// Ties the wires of a power or ground symbol's pins; true when it is one.
bool ExtractGlobalSignals(const Kelmar::ContainerT<Kelmar::IComp>& component, bool noBus);
// A "WARNING: " line for each pin whose direction differs from its model port's mode.
void CheckPinModes(kelmar2hdl::CHDLModule& instance);
std::string GetCompLabel(const Kelmar::ContainerT<Kelmar::IComp>& component);
