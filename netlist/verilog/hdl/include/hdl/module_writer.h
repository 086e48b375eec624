#pragma once
// The Verilog text of one module of the HDL model: the reference lines, the
// header with its port list, the port declarations, the parameter block,
// the wire declarations, one instantiation per instance and "endmodule".
// Four blanks per level, single line feeds.
//
// Instance parameters are given by name (.NAME("value")), so that a value
// reaches the parameter of its name whatever the model's declaration order;
// a parameter the model lacks stays as a comment line. The device-parameter
// list of project mode keeps its fixed positional order.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hdl/hierarchy.h"
#include "hdl/module.h"
#include "verinet/signal_name.h"

struct SNetlistOptions;

// The elements in order, empty ones skipped, the separator between two
// elements that are written.
std::string JoinStrings(const std::vector<std::string>& list, const std::string& separator);

// The wires that the module declares, in module order (see the file's .cpp).
std::vector<kelmar2hdl::CHDLWirePtr> SelectWiresToDeclare(std::vector<kelmar2hdl::CHDLWirePtr>& wires,
                                                        bool splitBuses);

// Bit i of the bus name `name` (D and 3 give D3; an escaped name stays one).
std::string BitName(const std::string& name, int index);

// The header entry of a port: its bit names (splitBuses and a range) or its name.
std::string FormatPortListEntry(const kelmar2hdl::CHDLPortPtr& port, bool splitBuses);

// The project-mode values of RANGE, PLDFILE, PCLFILE and MEMFILE: the
// instance's generic of that name when set and not empty, else the default.
std::vector<std::string> CollectDeviceParameterValues(const kelmar2hdl::CHDLModulePtr& instance);

// The model's generics that the instance does not set, in the model's order.
std::vector<kelmar2hdl::CHDLGenericPtr> FindUnsetModelGenerics(const kelmar2hdl::CHDLModulePtr& model,
                                                              const kelmar2hdl::CHDLModulePtr& instance);

// The global signals that the writer names through their unit (unit.name)
// instead of declaring them in the module: all of them when the unit was
// asked for (-global_signals_unit), otherwise those that are not tied to a
// supply value, which must reach every module that uses them.
struct GlobalSignalsUnit {
  std::string name;       // empty: no unit, every global signal is the module's own
  bool supplies = false;  // the tied ones too
  bool Qualifies(const SSignalName& signal) const {
    return !name.empty() && signal.d_global != 0 && (supplies || signal.d_tieValue == 0);
  }
};

// The text of the module; `node` (may be null) finds each instance's model.
std::string WriteVerilogModule(const kelmar2hdl::CHDLModulePtr& module, kelmar2hdl::CBlockHierarchyNode* node,
                               const SNetlistOptions& options, bool splitBuses, const GlobalSignalsUnit& globals);
void WriteVerilogModule(const kelmar2hdl::CHDLModulePtr& module, kelmar2hdl::CBlockHierarchyNode* node,
                        const SNetlistOptions& options, bool splitBuses, const GlobalSignalsUnit& globals,
                        const std::function<void(std::string_view)>& sink);
// With `qualifyGlobals`, every global signal through the unit of -global_signals_unit.
std::string WriteVerilogModule(const kelmar2hdl::CHDLModulePtr& module, kelmar2hdl::CBlockHierarchyNode* node,
                               const SNetlistOptions& options, bool splitBuses, bool qualifyGlobals);

// Receives a text in pieces, in order.
using TextSink = std::function<void(std::string_view)>;
// The same text handed to `sink` in pieces of some tens of KB as it is made,
// so that the text of a large module is never held whole.
void WriteVerilogModule(const kelmar2hdl::CHDLModulePtr& module, kelmar2hdl::CBlockHierarchyNode* node,
                        const SNetlistOptions& options, bool splitBuses, bool qualifyGlobals, const TextSink& sink);
