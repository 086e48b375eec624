// The text pool of a loaded design.
#include "store.h"

#include <sys/mman.h>

namespace Kelmar::detail {

namespace memory {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
}  // namespace

void* Grow(void* data, std::size_t& bytes, bool& mapped, std::size_t wanted) {
  if (!mapped && wanted < kLarge) {
    void* grown = std::realloc(data, wanted);
    if (grown) bytes = wanted;
    return grown;
  }
  const std::size_t size = RoundUp(wanted);
  void* grown;
  if (mapped) {
    grown = ::mremap(data, bytes, size, MREMAP_MAYMOVE);
  } else {
    grown = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown != MAP_FAILED && bytes) std::memcpy(grown, data, bytes);
  }
  if (grown == MAP_FAILED) return nullptr;
  if (!mapped) std::free(data);
  ::madvise(grown, size, MADV_HUGEPAGE);  // a hint: without it the pages are ordinary ones
  mapped = true;
  bytes = size;
  return grown;
}

void Free(void* data, std::size_t bytes, bool mapped) {
  if (mapped) {
    ::munmap(data, bytes);
  } else {
    std::free(data);
  }
}

}  // namespace memory

namespace {
constexpr std::size_t kChunk = 1 << 16;
}  // namespace

StringPool::StringPool() {
  m_slots.resize(64);
  Intern("");
}

// The slot that holds the text, or the free slot where it belongs.
std::size_t StringPool::Slot(std::string_view text, std::uint32_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Id entry = m_slots[i];
    if (entry == 0 || Equal(m_entries[entry - 1], text, hash)) return i;
  }
}

Id StringPool::Find(std::string_view text) const {
  Id entry = m_slots[Slot(text, Hash(text))];
  return entry == 0 ? kNone : entry - 1;
}

Id StringPool::Intern(std::string_view text) {
  const std::uint32_t hash = Hash(text);
  std::size_t slot = Slot(text, hash);
  if (m_slots[slot] != 0) return m_slots[slot] - 1;
  if (m_entries.size() >= kMaxTexts) throw std::bad_alloc();
  const Id id = static_cast<Id>(m_entries.size());
  Entry& e = m_entries.Add();
  e.size = static_cast<std::uint32_t>(text.size());
  e.hash = hash;
  if (text.size() <= sizeof e.text) {
    std::memcpy(e.text.inside, text.data(), text.size());
  } else {
    e.text.outside = Store(text);
  }
  m_slots[slot] = id + 1;
  if (m_entries.size() * 2 > m_slots.size()) Rehash();
  return id;
}

const char* StringPool::Store(std::string_view text) {
  if (text.size() > kChunk / 4) {
    m_chunks.emplace_back(new char[text.size()]);
    std::memcpy(m_chunks.back().get(), text.data(), text.size());
    return m_chunks.back().get();
  }
  if (m_left < text.size()) {
    m_chunks.emplace_back(new char[kChunk]);
    m_free = m_chunks.back().get();
    m_left = kChunk;
  }
  char* out = m_free;
  std::memcpy(out, text.data(), text.size());
  m_free += text.size();
  m_left -= text.size();
  return out;
}

void StringPool::Rehash() {
  PodArray<Id> slots;
  slots.resize(m_slots.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t id = 0; id < m_entries.size(); ++id) {
    std::size_t i = m_entries[id].hash & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = static_cast<Id>(id + 1);
  }
  m_slots = std::move(slots);
}

}  // namespace Kelmar::detail
