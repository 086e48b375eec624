// Annotated modules, stub collection and the merging of same-name modules.
#include "hdl/annotate.h"

#include <unordered_set>
#include <utility>

#include <verinet/generics.h>
#include <verinet/options.h>

#include "hdl/module_writer.h"
#include "hdl/names.h"

namespace kelmar2hdl {

namespace {

std::string TextOf(const HDLNamePtr& name) { return name ? name->GetName() : std::string(); }

}  // namespace

void CollectStubInstances(StubMultimap& stubs, const CHDLModulePtr& module, CBlockHierarchyNode* node) {
  for (const CHDLModulePtr& instance : module->GetInstances()) {
    if (instance->HasModelFile()) continue;
    if (node) {
      CBlockHierarchyNode* child = node->FindChildByLabel(TextOf(instance->GetInstanceName()));
      if (child && child->GetModule()) continue;
    }
    stubs.emplace(TextOf(instance->GetNameObject()), instance);
  }
}

bool ContainsGenericNamed(const CHDLGenericPtr& generic, const std::vector<CHDLGenericPtr>& list) {
  const std::string name = TextOf(generic->GetNameObject());
  for (const CHDLGenericPtr& element : list)
    if (TextOf(element->GetNameObject()) == name) return true;
  return false;
}

int CompareGenericSets(const std::vector<CHDLGenericPtr>& a, const std::vector<CHDLGenericPtr>& b) {
  const auto allIn = [](const std::vector<CHDLGenericPtr>& from, const std::vector<CHDLGenericPtr>& in) {
    for (const CHDLGenericPtr& generic : from)
      if (!ContainsGenericNamed(generic, in)) return false;
    return true;
  };
  if (allIn(b, a)) return 0;
  if (allIn(a, b)) return 1;
  return 2;
}

void AppendNewGenerics(std::vector<CHDLGenericPtr>& target, const std::vector<CHDLGenericPtr>& source) {
  for (const CHDLGenericPtr& generic : source)
    if (!ContainsGenericNamed(generic, target)) target.push_back(generic);
}

StubMultimap::iterator MergeSameNameModules(CHDLModulePtr& chosen, StubMultimap& stubs, StubMultimap::iterator first) {
  const auto end = stubs.upper_bound(first->first);
  if (std::next(first) == end) return end;
  std::vector<CHDLGenericPtr> all;
  CHDLModulePtr candidate = first->second;
  for (auto element = std::next(first); element != end; ++element) {
    const std::vector<CHDLGenericPtr>& generics = element->second->GetGenerics();
    if (!candidate) {
      AppendNewGenerics(all, generics);
      continue;
    }
    switch (CompareGenericSets(candidate->GetGenerics(), generics)) {
      case 0:
        break;
      case 1:
        candidate = element->second;
        chosen = element->second;
        break;
      default:
        AppendNewGenerics(all, candidate->GetGenerics());
        AppendNewGenerics(all, generics);
        candidate.reset();
    }
  }
  if (!candidate) {
    for (const CHDLGenericPtr& generic : all)
      if (!chosen->HasGeneric(TextOf(generic->GetNameObject()))) chosen->AddGeneric(generic);
    chosen = CHDLModule::NewHandle(chosen);
  }
  return end;
}

std::string WriteAnnotateModule(CBlockHierarchyNode* node, CIndentation& indent, std::vector<std::string>& lines,
                                const std::string& path, bool top, StubMultimap* stubs, const std::string& prefix) {
  const CHDLModulePtr& module = node->GetModule();
  if (!module) return "";
  if (stubs) CollectStubInstances(*stubs, module, node);
  const std::string name = TextOf(module->GetNameObject());
  std::string text;
  // The path of the node being listed: one text, lengthened on the way
  // down and cut back on the way up (a chain of blocks is as deep as it is
  // long).
  std::string here = path;
  if (top) {
    // A start block carries no OATs of its own; a start block that lies
    // inside another's tree is listed as a start block too.
    if (!node->InheritsOATs()) return "";
    here = name;
    text = indent.text + "module " + JoinHdlNames(name, "_annotate") + ";\n";
  }
  // The nodes on the way down, each with its next instance and the length
  // of its path.
  struct Step {
    CBlockHierarchyNode* node;
    const std::vector<CHDLModulePtr>* instances;
    std::size_t next;
    std::size_t pathLength;
  };
  std::vector<Step> stack{{node, &std::as_const(*module).GetInstances(), 0, here.size()}};
  while (!stack.empty()) {
    Step& step = stack.back();
    if (step.next == step.instances->size()) {
      stack.pop_back();
      if (!stack.empty()) here.resize(stack.back().pathLength);
      continue;
    }
    const CHDLModulePtr& instance = (*step.instances)[step.next++];
    const std::string label = TextOf(instance->GetInstanceName());
    CBlockHierarchyNode* child = step.node->FindChildByLabel(label);
    if (!child) continue;
    if (child->HasOATs()) {
      GenericList pairs;
      CollectNodeComponentAttributes(pairs, *child);
      for (const CHDLGenericPtr& pair : pairs)
        lines.push_back(here + "." + verinet::PrefixedName(prefix, child->GetLabel()) + "." + TextOf(pair->GetNameObject()) + " = " +
                        QuoteString(pair->GetValue()));
    }
    if (!child->InheritsOATs()) continue;
    const CHDLModulePtr& childModule = child->GetModule();
    if (!childModule) continue;
    if (stubs) CollectStubInstances(*stubs, childModule, child);
    here += ".";
    here += verinet::PrefixedName(prefix, label);
    stack.push_back({child, &std::as_const(*childModule).GetInstances(), 0, here.size()});
  }
  if (!top) return "";
  if (!lines.empty()) {
    text += indent.text + "defparam \n";
    indent.Increase();
    text += indent.text + JoinStrings(lines, ",\n" + indent.text) + ";\n";
    indent.Decrease();
  }
  return text + indent.text + "endmodule\n";
}

void WriteAnnotateModules(CHDLOutputWriter& writer, StubMultimap& stubs, const HierarchyForest& roots,
                          const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options) {
  const bool collect = options.IsGiven(parser, kOptCreateMissingModels);
  const bool generics = options.IsGiven(parser, kOptGenerics);
  for (CBlockHierarchyNode* root : roots.Roots()) {
    CIndentation indent;
    std::vector<std::string> lines;
    const std::string text = WriteAnnotateModule(root, indent, lines, "", true, nullptr, options.Value(kOptP));
    if (!text.empty() && generics) writer.AddSeparateModuleFile(writer.EntryName(root->GetRawName() + "_annotate"), text);
  }
  // Every module of every tree needs its missing cells, not only those on
  // the way to OATs: each module once, with a node that stands for it, met
  // in the order of a walk of each start block's tree, the last first.
  if (!collect) return;
  std::unordered_set<const CHDLModule*> visited;
  // A start block's node met again (it lies in the tree of another start
  // block, walked before) has its subtree walked already: nothing new lies
  // there.
  std::unordered_set<const CBlockHierarchyNode*> starts(roots.Roots().begin(), roots.Roots().end());
  std::unordered_set<const CBlockHierarchyNode*> walked;
  std::vector<CBlockHierarchyNode*> pending(roots.Roots().begin(), roots.Roots().end());
  while (!pending.empty()) {
    CBlockHierarchyNode* node = pending.back();
    pending.pop_back();
    if (starts.count(node) && !walked.insert(node).second) continue;
    const CHDLModulePtr& module = node->GetModule();
    if (module && visited.insert(module.get()).second) CollectStubInstances(stubs, module, node);
    const auto& children = node->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(*child);
  }
}

}  // namespace kelmar2hdl
