// Huge pages for the memory of large designs: advice for the heap (the
// allocator is told to grow the heap by one large step, sized to what the
// program will hold, and the address range of that step is advised as a
// whole; only address space is set aside, pages are backed when first
// written), and mapped blocks for large tables.
#include "port/heap.h"
#include "port/sanitizer.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace port {

namespace {

constexpr std::uint64_t kLargePage = std::uint64_t{2} << 20;
// Below this a step saves too few faults to be worth advising.
constexpr std::uint64_t kSmallestStep = 16 * kLargePage;
// The allocator's largest step (its pad is an int).
constexpr std::uint64_t kLargestStep = 0x7FE00000;
// The pad the allocator adds to each growth once the step is taken: a small
// one, so that near a limit no growth asks for more than it needs.
constexpr int kOrdinaryTopPad = 128 * 1024;
// The allocator's own ceiling for its dynamic mmap threshold (32 MB on a
// 64-bit system).
constexpr int kLargestMappedThreshold = static_cast<int>(4 * 1024 * 1024 * sizeof(long));

bool g_largePagesWanted = false;
bool g_stepTaken = false;

}  // namespace

void PreferLargePagesForHeap() {
#if defined(PORT_SANITIZED) || defined(__SANITIZE_THREAD__)
  // The sanitizers bring their own allocator, which does not use this heap.
#else
  // Under strict accounting (mode 2) a large step would count against the
  // limit of the whole system: leave the heap as it is.
  if (std::FILE* mode = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
    const int c = std::fgetc(mode);
    std::fclose(mode);
    if (c == '2') return;
  }
  g_largePagesWanted = true;
#endif
}

std::uint64_t AddressSpaceLeft() {
  struct rlimit as = {RLIM_INFINITY, RLIM_INFINITY};
  struct rlimit data = {RLIM_INFINITY, RLIM_INFINITY};
  ::getrlimit(RLIMIT_AS, &as);
  ::getrlimit(RLIMIT_DATA, &data);
  if (as.rlim_cur == RLIM_INFINITY && data.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  // What the process has mapped (its size, and its data and stack, in pages).
  unsigned long long size = 0, resident = 0, shared = 0, text = 0, library = 0, writable = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &text, &library,
                    &writable) != 6)
      size = writable = 0;
    std::fclose(statm);
  }
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const std::uint64_t page = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096;
  std::uint64_t left = UINT64_MAX;
  auto room = [&](const struct rlimit& limit, std::uint64_t used) {
    if (limit.rlim_cur == RLIM_INFINITY) return;
    const auto allowed = static_cast<std::uint64_t>(limit.rlim_cur);
    left = std::min(left, allowed > used ? allowed - used : 0);
  };
  room(as, size * page);
  room(data, writable * page);
  return left;
}

void ExpectHeapUse(std::uint64_t bytes) {
#if !defined(PORT_SANITIZED) && !defined(__SANITIZE_THREAD__)
  if (!g_largePagesWanted || g_stepTaken) return;
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return;
  const std::uint64_t memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  // A step is taken for a large design only: for a small one the huge pages
  // it is advised for would only raise the program's peak memory.
  const std::uint64_t left = AddressSpaceLeft();
  std::uint64_t step = std::min({bytes, memory / 2, kLargestStep, left / 4});
  if ((step & ~(kLargePage - 1)) < kSmallestStep) return;
  // Without a limit on the address space the step costs nothing until it is
  // written: for a large design it is the largest, since what a design holds
  // does not follow from its file (a flat chain of blocks holds names as long
  // as its depth). Under a limit it is what the program expects to hold.
  if (left == UINT64_MAX) step = std::min(memory / 2, kLargestStep);
  step &= ~(kLargePage - 1);
  g_stepTaken = true;
  // Any of these settings stops the allocator from raising its mmap
  // threshold as large blocks are freed (128 KB for good): every large
  // string or table would then be one mmap and one munmap, and a deep
  // design pays for it on each copy. The threshold is fixed at the ceiling
  // the dynamic one would reach.
  ::mallopt(M_MMAP_THRESHOLD, kLargestMappedThreshold);
  if (::mallopt(M_TOP_PAD, static_cast<int>(step)) == 0) return;
  // Requests beyond the free top of the heap make the allocator grow it
  // (by the step); each stays below the size that would be mapped apart.
  auto* const before = static_cast<char*>(::sbrk(0));
  void* probes[16] = {};
  for (void*& probe : probes) {
    probe = std::malloc(100 * 1024);
    if (probe == nullptr || ::sbrk(0) != before) break;
  }
  auto* const after = static_cast<char*>(::sbrk(0));
  for (void* probe : probes) std::free(probe);
  // From now on the heap grows by what is asked for, and gives memory back
  // only when a whole step of it is free at the top.
  ::mallopt(M_TOP_PAD, kOrdinaryTopPad);
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(step));
  const auto from = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
  if (before == reinterpret_cast<char*>(-1) || to <= from) return;
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)bytes;
#endif
}

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

class LargeTableMemory : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes >= kHugePage) return AllocateLargeTable(bytes);  // mapped: aligned to a page
    if (alignment > alignof(std::max_align_t)) return ::operator new(bytes, std::align_val_t(alignment));
    return ::operator new(bytes);
  }
  void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override {
    if (bytes >= kHugePage)
      FreeLargeTable(memory, bytes);
    else if (alignment > alignof(std::max_align_t))
      ::operator delete(memory, std::align_val_t(alignment));
    else
      ::operator delete(memory);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

}  // namespace

void* AllocateLargeTable(std::size_t bytes) {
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

void FreeLargeTable(void* memory, std::size_t bytes) {
  if (!memory) return;
  if (bytes >= kHugePage)
    ::munmap(memory, MappedSize(bytes));
  else
    std::free(memory);
}

std::pmr::memory_resource* LargeTableResource() {
  static LargeTableMemory resource;
  return &resource;
}

}  // namespace port
