// The one run context of the process.
#include "verinet/run_context.h"

namespace verinet {

std::size_t RunContext::NextSlot() {
  static std::size_t next = 0;
  return next++;
}

void RunContext::Reset() {
  while (!created_.empty()) {
    const std::size_t slot = created_.back();
    created_.pop_back();
    // Move it out first: a destructor may look into the context.
    std::shared_ptr<void> object = std::move(objects_[slot]);
    object.reset();
  }
  objects_.clear();
}

void RunContext::Abandon() {
  static std::vector<std::shared_ptr<void>>* const kept = new std::vector<std::shared_ptr<void>>();
  for (std::shared_ptr<void>& object : objects_)
    if (object) kept->push_back(std::move(object));
  objects_.clear();
  created_.clear();
}

RunContext& CurrentRunContext() {
  static RunContext context;
  return context;
}

void ResetRunContext() { CurrentRunContext().Reset(); }

}  // namespace verinet
