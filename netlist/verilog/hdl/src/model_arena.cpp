// Chunks carved into the blocks of model objects.
#include "hdl/model_arena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include <port/sanitizer.h>
#include <verinet/run_context.h>

#if defined(PORT_SANITIZED)
#include <sanitizer/asan_interface.h>
#define MODEL_ARENA_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define MODEL_ARENA_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define MODEL_ARENA_POISON(address, size) ((void)(address), (void)(size))
#define MODEL_ARENA_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace kelmar2hdl::model_arena {

namespace {

// A chunk is a large page of its own, aligned to its size, so a block
// finds its chunk's header by clearing the low bits of its address.
constexpr std::size_t kChunkSize = std::size_t{2} << 20;

// The header: blocks not yet given back, plus kCarving while the chunk is
// being carved (the carving count is settled when it retires).
struct Chunk {
  std::size_t live;
};
constexpr std::size_t kCarving = std::numeric_limits<std::size_t>::max() / 2;
constexpr std::size_t kHeaderSize = (sizeof(Chunk) + kAlignment - 1) / kAlignment * kAlignment;

std::size_t chunksHeld = 0;

// A fresh chunk: twice its size mapped, and what lies outside the aligned
// middle given back at once. Under the address sanitizer the chunks come
// from its heap instead, so that its leak check sees what the objects in
// them point to.
void* MapChunk() {
#if defined(PORT_SANITIZED)
  void* memory = std::aligned_alloc(kChunkSize, kChunkSize);
  if (memory == nullptr) throw std::bad_alloc();
  ++chunksHeld;
  return memory;
#else
  void* mapped = ::mmap(nullptr, 2 * kChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kChunkSize - 1) & ~(kChunkSize - 1);
  if (aligned > start) ::munmap(mapped, aligned - start);
  if (const std::uintptr_t tail = start + 2 * kChunkSize - (aligned + kChunkSize); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + kChunkSize), tail);
  ::madvise(reinterpret_cast<void*>(aligned), kChunkSize, MADV_HUGEPAGE);
  ++chunksHeld;
  return reinterpret_cast<void*>(aligned);
#endif
}

void Release(Chunk* chunk) {
  --chunksHeld;
#if defined(PORT_SANITIZED)
  MODEL_ARENA_UNPOISON(chunk, kChunkSize);
  std::free(chunk);
#else
  ::munmap(chunk, kChunkSize);
#endif
}

// The chunk being carved: the run context's own, retired with it.
class Carving {
 public:
  Carving() = default;
  Carving(const Carving&) = delete;
  Carving& operator=(const Carving&) = delete;
  ~Carving() { Retire(); }

  void* Take(std::size_t size) {
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (static_cast<std::size_t>(m_end - m_next) < size) Start();
    void* block = m_next;
    m_next += size;
    ++m_carved;
    MODEL_ARENA_UNPOISON(block, size);
    return block;
  }

 private:
  void Start() {
    Retire();
    void* memory = MapChunk();
    m_chunk = new (memory) Chunk{kCarving};
    m_next = static_cast<char*>(memory) + kHeaderSize;
    m_end = static_cast<char*>(memory) + kChunkSize;
    m_carved = 0;
    MODEL_ARENA_POISON(m_next, static_cast<std::size_t>(m_end - m_next));
  }

  void Retire() {
    if (m_chunk == nullptr) return;
    m_chunk->live -= kCarving - m_carved;
    if (m_chunk->live == 0) Release(m_chunk);
    m_chunk = nullptr;
    m_next = m_end = nullptr;
  }

  Chunk* m_chunk = nullptr;
  char* m_next = nullptr;
  char* m_end = nullptr;
  std::size_t m_carved = 0;
};

}  // namespace

void* Allocate(std::size_t size) {
  if (size > kLargestBlock) return ::operator new(size);
  return verinet::CurrentRunContext().Get<Carving>().Take(size);
}

void Free(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size > kLargestBlock) {
    ::operator delete(block);
    return;
  }
  MODEL_ARENA_POISON(block, size);
  auto* const chunk = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
  if (--chunk->live == 0) Release(chunk);
}

std::size_t ChunksHeld() noexcept { return chunksHeld; }

}  // namespace kelmar2hdl::model_arena
