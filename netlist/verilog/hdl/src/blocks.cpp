// Block paths and the exclusion of blocks.
#include "verinet/blocks.h"

#include <unordered_map>

#include "verinet/attributes.h"
#include "verinet/run_context.h"

// Finds the path that stands for a block and decides whether a block counts as excluded. The path
// comes from the given configuration when it is valid, else from the root of the default
// configuration found under the block's name. Exclusion is a verdict over the instances of the
// block's parent component, kept per block index in the run context so that a later question about
// the same block needs no component lookups.
void GetBlockPath(Kelmar::ContainerT<Kelmar::IPath>& path, const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot,
                  const Kelmar::ContainerT<Kelmar::IBlock>& block, const Kelmar::ContainerT<Kelmar::IConfig>& config) {
  if (config.IsValid()) {
    Kelmar::Index index;
    block->GetIndex(index);
    config->GetPath(index, path);
    return;
  }
  Kelmar::String name;
  block->GetName(name);
  Kelmar::ContainerT<Kelmar::IConfig> defaultConfig;
  // When there is no default configuration, `path` stays as the caller passed it.
  if (snapshot->GetDefaultConfig(name, defaultConfig)) defaultConfig->GetRoot(path);
}

namespace {

struct ExclusionAnswers {
  std::unordered_map<std::uint64_t, bool> byBlock;
};

bool ComputeExcluded(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::ContainerT<Kelmar::IComp> parent;
  if (!block->GetParentComp(parent)) return false;
  Kelmar::ListT<Kelmar::Index> instances;
  if (!parent->GetListInstances(instances)) return false;
  const Kelmar::IUIDManager manager = GetUIDManager();
  std::size_t excluded = 0;
  for (const Kelmar::Index& index : instances) {
    Kelmar::ContainerT<Kelmar::IComp> comp;
    manager.GetComp(index, comp);
    const std::string value = GetCompAttributeAnyCase(comp, "Exclude");
    if (value == "Yes" || value == "Shunt") ++excluded;
  }
  // With three instances of which two say "Yes" or "Shunt", 2 != 3 and the block stays; an empty
  // list would give 0 == 0, hence the separate test.
  return !instances.IsEmpty() && excluded == instances.GetCount();
}

}  // namespace

bool IsBlockExcluded(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::Index index;
  // Without an index there is no key to keep the answer under, so it is worked out on every call.
  if (!block->GetIndex(index)) return ComputeExcluded(block);
  auto& answers = verinet::CurrentRunContext().Get<ExclusionAnswers>().byBlock;
  const auto found = answers.find(index.GetValue64());
  if (found != answers.end()) return found->second;
  const bool excluded = ComputeExcluded(block);
  answers.emplace(index.GetValue64(), excluded);
  return excluded;
}
