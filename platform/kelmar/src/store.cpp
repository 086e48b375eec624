// The text pool of a loaded design.
#include "store.h"

#include <sys/mman.h>

namespace Kelmar::detail {

namespace memory {

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Rounds up to whole 2 MiB units: 8 MiB stays 8 MiB, one byte more becomes 10 MiB.
std::size_t RoundUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
}  // namespace

// Memory starts on the heap and moves to a mapping once `wanted` reaches kLarge; it never goes
// back. On failure null is returned with `data`, `bytes` and `mapped` unchanged, so the caller's
// array is still usable.
void* Grow(void* data, std::size_t& bytes, bool& mapped, std::size_t wanted) {
  if (!mapped && wanted < kLarge) {
    void* grown = std::realloc(data, wanted);
    if (grown) bytes = wanted;
    return grown;
  }
  const std::size_t size = RoundUp(wanted);
  void* grown;
  if (mapped) {
    // PodArray counts whole records, so `bytes` can fall a little short of the mapping (8 MiB
    // holds 699050 records of 12 bytes, 8 bytes over); the kernel rounds it up to a full page.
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

// The table must have slots before the first Intern, and their number stays a power of two because
// Place masks with size - 1.
StringPool::StringPool() {
  m_slots.resize(64);
  Intern("");
}

// The probe ends because Rehash keeps some slots free. Hash and size class are compared first, so
// the text of a long entry is read only when both match.
std::size_t StringPool::Place(std::string_view text, std::uint32_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  const std::uint32_t sizeClass = SizeClass(text.size());
  const std::uint64_t word = sizeClass == kLong ? 0 : Word(text);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_slots[i];
    if (slot.entry == 0) return i;
    if (slot.hash != hash || slot.entry >> kIdBits != sizeClass) continue;
    if (sizeClass != kLong) {
      if (slot.inside == word) return i;
      continue;
    }
    const Entry& e = m_entries[(slot.entry & ((1u << kIdBits) - 1)) - 1];
    if (e.size == text.size() && std::memcmp(e.Outside(), text.data(), text.size()) == 0) return i;
  }
}

Id StringPool::Find(std::string_view text) const {
  const Slot& slot = m_slots[Place(text, Hash(text))];
  return slot.entry == 0 ? kNone : (slot.entry & ((1u << kIdBits) - 1)) - 1;
}

Id StringPool::Intern(std::string_view text, std::uint32_t hash) {
  Slot& slot = m_slots[Place(text, hash)];
  if (slot.entry != 0) return (slot.entry & ((1u << kIdBits) - 1)) - 1;
  // Keeps id + 1 within the low 28 bits of a slot's entry.
  if (m_entries.size() >= kMaxTexts) throw std::bad_alloc();
  const Id id = static_cast<Id>(m_entries.size());
  Entry& e = m_entries.Add();
  e.size = static_cast<std::uint32_t>(text.size());
  const std::uint32_t sizeClass = SizeClass(text.size());
  if (sizeClass != kLong) {
    if (!text.empty()) std::memcpy(e.text, text.data(), text.size());
    slot.inside = Word(text);
  } else {
    e.SetOutside(Store(text));
    slot.inside = 0;
  }
  slot.hash = hash;
  // A 3-byte text with id 5 gives 0x30000006.
  slot.entry = (sizeClass << kIdBits) | (id + 1);
  // Comes last, since it replaces the table `slot` refers to. With 64 slots the 49th text triggers
  // it.
  if (m_entries.size() * 4 > m_slots.size() * 3) Rehash();
  return id;
}

const char* StringPool::Store(std::string_view text) {
  // A text above 16 KiB gets a chunk of its own, and the current chunk goes on filling.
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

// Texts are distinct and slots carry their hash, so entries are placed anew without comparing or
// reading any text.
void StringPool::Rehash() {
  PodArray<Slot> slots;
  slots.resize(m_slots.size() * 2);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : m_slots) {
    if (slot.entry == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots[i].entry != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  m_slots = std::move(slots);
}

}  // namespace Kelmar::detail
