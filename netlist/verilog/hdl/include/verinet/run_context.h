#pragma once
// The objects that one run of verinet shares between its modules: the log,
// the generics settings, the UID manager, the output-mode flags, the object
// factory, the registries and containers. Each module keeps the accessor
// that names its object (CNetlistLog::Instance, GetUIDManager, ...); the
// accessor creates the object in the current run context on first use.
//
// A run owns nothing else of the process. The program never resets the
// context; tests call ResetRunContext() between cases, which destroys the
// objects in the reverse order of their creation.
#include <cstddef>
#include <memory>
#include <vector>

namespace verinet {

class RunContext {
 public:
  RunContext() = default;
  ~RunContext() { Reset(); }
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // The run's object of type T, default-constructed on first use.
  template <typename T>
  T& Get() {
    const std::size_t slot = SlotOf<T>();
    if (slot >= objects_.size()) objects_.resize(slot + 1);
    if (!objects_[slot]) {
      objects_[slot] = std::make_shared<T>();
      created_.push_back(slot);
    }
    return *static_cast<T*>(objects_[slot].get());
  }

  void Reset();
  // Lets go of every object without destroying it, for a program on its
  // way out: the system takes the memory back whole, where destroying a
  // model of millions of records one by one would only cost time. The
  // objects stay reachable until the process ends.
  void Abandon();

 private:
  static std::size_t NextSlot();
  template <typename T>
  static std::size_t SlotOf() {
    static const std::size_t slot = NextSlot();
    return slot;
  }

  std::vector<std::shared_ptr<void>> objects_;
  std::vector<std::size_t> created_;  // slots in order of creation
};

// The context of the running program (one per process).
RunContext& CurrentRunContext();

// Destroys every object of the current context (tests only).
void ResetRunContext();

}  // namespace verinet
