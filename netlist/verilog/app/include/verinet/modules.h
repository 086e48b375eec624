#pragma once
// One HDL module per block that the hierarchies reach, in block-list order
// (name, bus wires, generics, net wires, ports, instances, filled bus wires;
// once every module is built, unique names), and the collection of their
// texts for the output writer.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <hdl/annotate.h>
#include <hdl/hierarchy.h>
#include <hdl/module.h>
#include <hdl/module_writer.h>
#include <hdl/output_writer.h>
#include <kelmar/Kelmar.h>

#include "verinet/log.h"
#include "verinet/name_clashes.h"
#include "verinet/options.h"

using ModuleList = std::vector<kelmar2hdl::CHDLModulePtr>;
using HierarchyRoots = kelmar2hdl::HierarchyForest;

// Gives the number of errors that leave the design without a netlist that
// simulates as the schematic (none are built then), else 0.
int BuildModules(ModuleList& modules, const Kelmar::ListT<Kelmar::BlockInfo>& blocks,
                  const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot, const std::set<std::string>& blockNames,
                  const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options,
                  const CNetlistLog& log, const HierarchyRoots& roots,
                  const Kelmar::ContainerT<Kelmar::IConfig>& config);
// A block's module with the names as the design gives them (BuildModules
// makes them unique), its own and its blocks' module names as
// `moduleNames` gives them.
kelmar2hdl::CHDLModulePtr BuildModule(const Kelmar::ContainerT<Kelmar::IBlock>& block,
                                      const Kelmar::ContainerT<Kelmar::IPath>& path, bool noBus, bool project,
                                      const CNetlistLog& log, const ModuleNames& moduleNames = ModuleNames::None());
// Under -project: symbol, primitive and external blocks, and blocks
// without a type (or whose type cannot be read), get no module.
bool IsSkippedBlockType(const Kelmar::ContainerT<Kelmar::IBlock>& block);
// Whether the bus wires take their members from the bus signal lists.
bool UsesBusSignals(bool project, const Kelmar::ContainerT<Kelmar::IBlock>& block);

// The module's entry name: the unescaped name, "v" put in front while taken.
std::string UniqueModuleEntryName(const kelmar2hdl::CHDLOutputWriter& writer, const kelmar2hdl::CHDLModule& module);
void WriteModules(kelmar2hdl::CHDLOutputWriter& writer, const Kelmar::ListT<Kelmar::BlockInfo>& blocks,
                  const ModuleList& modules, const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot,
                  const std::set<std::string>& blockNames, const KELMARToolsUtils::CCmdLineParser& parser,
                  const SNetlistOptions& options, const std::string& blockName, const HierarchyRoots& roots,
                  const GlobalSignalsUnit& globals);
// One stub module per cell name of the collected instances, their
// parameters merged; none for a name that a module of the run has.
void WriteMergedModules(kelmar2hdl::CHDLOutputWriter& writer, kelmar2hdl::StubMultimap& stubs,
                        const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options,
                        const ModuleList& modules, const GlobalSignalsUnit& globals);
// The unit of the run's global signals: the one of -global_signals_unit
// (every global signal), else, when a global signal is not tied to a
// supply value, one of a name no module, cell, instance, port or net has (those signals only: a tied
// one is a constant that each module declares for itself), else none.
GlobalSignalsUnit ChooseGlobalSignalsUnit(const KELMARToolsUtils::CCmdLineParser& parser,
                                          const SNetlistOptions& options, const ModuleList& modules);
// The names, unescaped, that `wanted` accepts among those a module of the
// unit of global signals must not take: the modules' own, those their
// instances name (blocks, and cells whose modules come from a library), the
// instances' labels as written (after the -p prefix `prefix`), and the
// modules' ports, nets and buses, since an instance, port or net of the
// unit's name would hide the unit from the references `<unit>.<net>` beside
// and below it. One pass over the instances and wires.
std::unordered_set<std::string> NamesInUse(const ModuleList& modules, const std::string& prefix,
                                           const std::function<bool(std::string_view)>& wanted);
// The module of the run's global signals that the unit names.
std::string WriteGlobalSignalsModule(const GlobalSignalsUnit& globals, bool noBus);
