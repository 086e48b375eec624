#pragma once
// The "_annotate" module of a start block (with -generics): one defparam of
// every OAT of every component below it, by hierarchical path, in a file of
// its own named after the raw block name. The same walk collects the
// instances that need a stub module (with -create_missing_models), and
// MergeSameNameModules reduces the instances of one cell to the module that
// is written: the one whose parameters hold all the others', or one widened
// by all of them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <verinet/text_utils.h>

#include "hdl/hierarchy.h"
#include "hdl/module.h"
#include "hdl/output_writer.h"

struct SNetlistOptions;
namespace KELMARToolsUtils {
class CCmdLineParser;
}

namespace kelmar2hdl {

// Instances by the name of the module they instantiate, in insertion order.
using StubMultimap = std::multimap<std::string, CHDLModulePtr>;

// Adds the instances of `module` that have no model file and no module of
// their own below `node` (may be null).
void CollectStubInstances(StubMultimap& stubs, const CHDLModulePtr& module, CBlockHierarchyNode* node);
bool ContainsGenericNamed(const CHDLGenericPtr& generic, const std::vector<CHDLGenericPtr>& list);
// 0: B's names all in A; 1: A's names all in B (and not 0); 2: neither.
int CompareGenericSets(const std::vector<CHDLGenericPtr>& a, const std::vector<CHDLGenericPtr>& b);
void AppendNewGenerics(std::vector<CHDLGenericPtr>& target, const std::vector<CHDLGenericPtr>& source);
// Reduces the group at `first` into `chosen` (set by the caller to the
// group's first module); returns the position after the group.
StubMultimap::iterator MergeSameNameModules(CHDLModulePtr& chosen, StubMultimap& stubs, StubMultimap::iterator first);

// The annotate text of the tree below `node` ("" when it has none). The
// instances on its paths are named as the netlist writes them: with the -p
// prefix `prefix` in front.
std::string WriteAnnotateModule(CBlockHierarchyNode* node, CIndentation& indent, std::vector<std::string>& lines,
                                const std::string& path, bool top, StubMultimap* stubs,
                                const std::string& prefix = "");
// For every start block: its annotate module into a file of its own (with
// -generics), its stub instances collected (with -create_missing_models).
void WriteAnnotateModules(CHDLOutputWriter& writer, StubMultimap& stubs, const HierarchyForest& roots,
                          const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options);

}  // namespace kelmar2hdl
