#pragma once
// The blocks of the model's most numerous objects (pin ports, wires,
// instances). A design has millions of them and the model lives as long as
// the run, so they are carved one after the other from large chunks: no
// header and no search of the general allocator per block, and neighbours
// in the design lie side by side. A block given back only counts down its
// chunk; a chunk goes back to the system once every block carved from it
// is given back and it is no longer the chunk being carved, so objects may
// outlive the run context that carved them (tests reset it between cases).
// The carving state belongs to the run context; one thread builds and lets
// go of the model.
#include <cstddef>
#include <memory>
#include <utility>

namespace kelmar2hdl {

namespace model_arena {
// A block of `size` bytes aligned to kAlignment; a size above kLargestBlock
// comes from the general allocator.
void* Allocate(std::size_t size);
// Gives back a block of Allocate with the same size.
void Free(void* block, std::size_t size) noexcept;
// The chunks the process holds now.
std::size_t ChunksHeld() noexcept;

// The model's objects hold pointers, counts and numbers: their alignment.
constexpr std::size_t kAlignment = 8;
constexpr std::size_t kLargestBlock = 1024;
}  // namespace model_arena

// The allocator of std::allocate_shared for model objects.
template <typename T>
struct ModelAllocator {
  using value_type = T;
  ModelAllocator() = default;
  template <typename U>
  ModelAllocator(const ModelAllocator<U>&) noexcept {}  // NOLINT: rebinding, as allocate_shared does
  static_assert(alignof(T) <= model_arena::kAlignment);
  T* allocate(std::size_t n) { return static_cast<T*>(model_arena::Allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { model_arena::Free(block, n * sizeof(T)); }
  template <typename U>
  bool operator==(const ModelAllocator<U>&) const noexcept {
    return true;
  }
};

// A new model object (and its share count) in one block of the arena.
template <typename T, typename... Args>
std::shared_ptr<T> MakeModelObject(Args&&... args) {
  return std::allocate_shared<T>(ModelAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace kelmar2hdl
