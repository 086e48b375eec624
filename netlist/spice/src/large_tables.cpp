// Memory for tables that grow with the design: large blocks mapped on huge
// pages where the system offers them, small ones from the heap.
#include "spice/LargeTables.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace largetables {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

class HugePageResource : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes >= kHugePage) return Allocate(bytes);  // mapped: aligned to a page
    if (alignment > alignof(std::max_align_t)) return ::operator new(bytes, std::align_val_t(alignment));
    return ::operator new(bytes);
  }
  void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override {
    if (bytes >= kHugePage)
      Free(memory, bytes);
    else if (alignment > alignof(std::max_align_t))
      ::operator delete(memory, std::align_val_t(alignment));
    else
      ::operator delete(memory);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

void* Allocate(std::size_t bytes) {
  if (bytes >= kHugePage) {
    const std::size_t size = MappedSize(bytes);
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    ::madvise(memory, size, MADV_HUGEPAGE);  // a hint: without it the pages are ordinary ones
    return memory;
  }
  void* memory = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void Free(void* memory, std::size_t bytes) {
  if (!memory) return;
  if (bytes >= kHugePage)
    ::munmap(memory, MappedSize(bytes));
  else
    std::free(memory);
}

std::pmr::memory_resource* Resource() {
  static HugePageResource resource;
  return &resource;
}

}  // namespace largetables
