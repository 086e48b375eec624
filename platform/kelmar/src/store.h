#pragma once
// Storage of a loaded design: growing arrays of plain records, and a pool that
// keeps every distinct text once and names it by a number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kelmar::detail {

// The position of a record in its array, of a text in the pool, ...
using Id = std::uint32_t;
constexpr Id kNone = 0xFFFFFFFFu;
// Texts and objects of each kind are numbered below this (so that an id fits
// in 28 bits beside a 4-bit kind).
constexpr Id kMaxTexts = (1u << 28) - 1;

// Memory of the large arrays below: a mapping of its own that the kernel may
// back with huge pages (fewer page faults and address-translation misses on
// designs of millions of objects), grown by moving its pages, never by
// copying them. Small arrays use the heap.
namespace memory {
constexpr std::size_t kLarge = std::size_t(8) << 20;
// Grows `data` (`bytes` long, from the heap when `mapped` is false) to at
// least `wanted` bytes; gives the new size in `bytes`. Null when out of memory.
void* Grow(void* data, std::size_t& bytes, bool& mapped, std::size_t wanted);
void Free(void* data, std::size_t bytes, bool mapped);
}  // namespace memory

// An array of plain records. Growing never holds two copies of a large
// array; records stay where they are once loading is over.
template <typename T>
class PodArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  PodArray() = default;
  ~PodArray() { memory::Free(m_data, m_capacity * sizeof(T), m_mapped); }
  PodArray(const PodArray&) = delete;
  PodArray& operator=(const PodArray&) = delete;
  PodArray(PodArray&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)),
        m_size(std::exchange(other.m_size, 0)),
        m_capacity(std::exchange(other.m_capacity, 0)),
        m_mapped(std::exchange(other.m_mapped, false)) {}
  PodArray& operator=(PodArray&& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_mapped, other.m_mapped);
    return *this;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }
  T& back() { return m_data[m_size - 1]; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_size; }

  // A new record at the end, value-initialised.
  T& Add() {
    if (m_size == m_capacity) Grow(m_size + 1);
    return *new (m_data + m_size++) T{};
  }
  void push_back(T value) {  // by value: it may be one of this array's records
    if (m_size == m_capacity) Grow(m_size + 1);
    m_data[m_size++] = value;
  }
  void Append(const T* values, std::size_t n) {
    if (m_size + n > m_capacity) Grow(m_size + n);
    if (n) std::memcpy(static_cast<void*>(m_data + m_size), values, n * sizeof(T));
    m_size += n;
  }
  // Room for `n` more records at the end, left as they are: the caller
  // writes them.
  T* Extend(std::size_t n) {
    if (m_size + n > m_capacity) Grow(m_size + n);
    T* out = m_data + m_size;
    m_size += n;
    return out;
  }
  // Grows to `n` value-initialised records, or drops the records from `n` on.
  void resize(std::size_t n) {
    if (n > m_capacity) Grow(n);
    for (std::size_t i = m_size; i < n; ++i) new (m_data + i) T{};
    m_size = n;
  }
  void clear() { m_size = 0; }
  void reserve(std::size_t n) {
    if (n > m_capacity) Grow(n);
  }
  // Room for `n` records if the system grants it (a large array takes only
  // address space until its records are written); false when it does not.
  bool TryReserve(std::size_t n) noexcept {
    if (n <= m_capacity) return true;
    std::size_t bytes = m_capacity * sizeof(T);
    void* data = memory::Grow(m_data, bytes, m_mapped, n * sizeof(T));
    if (!data) return false;
    m_data = static_cast<T*>(data);
    m_capacity = bytes / sizeof(T);
    return true;
  }

 private:
  void Grow(std::size_t needed) {
    std::size_t capacity = m_capacity < 16 ? 16 : m_capacity * 2;
    if (capacity < needed) capacity = needed;
    std::size_t bytes = m_capacity * sizeof(T);
    void* data = memory::Grow(m_data, bytes, m_mapped, capacity * sizeof(T));
    if (!data) throw std::bad_alloc();
    m_data = static_cast<T*>(data);
    m_capacity = bytes / sizeof(T);
  }

  T* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
  bool m_mapped = false;
};

// Every distinct text once. Id 0 is the empty text. Texts never move, so a
// view of one stays valid while the pool lives.
class StringPool {
 public:
  StringPool();
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;

  Id Intern(std::string_view text) { return Intern(text, Hash(text)); }
  // `hash` is Hash(text), worked out before (when the text was read).
  Id Intern(std::string_view text, std::uint32_t hash);
  // Starts reading the part of the table where a text of this hash belongs,
  // so that an Intern of it a little later does not wait for memory.
  void Prefetch(std::uint32_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

  // A hash of 32 bits; texts of up to 8 bytes are hashed as one word, longer
  // ones eight bytes at a time.
  static std::uint32_t Hash(std::string_view text) {
    std::uint64_t h;
    if (text.size() <= kInside) {
      h = (Word(text) ^ (text.size() << 59)) * 0x9E3779B97F4A7C15ull;
    } else {
      const char* p = text.data();
      std::size_t left = text.size();
      h = left * 0x9E3779B97F4A7C15ull;
      std::uint64_t w;
      for (; left > 8; left -= 8, p += 8) {
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
      }
      std::memcpy(&w, text.data() + text.size() - 8, 8);  // the last eight bytes
      h = (h ^ w) * 0x94D049BB133111EBull;
      h ^= h >> 29;
      h *= 0x9E3779B97F4A7C15ull;
    }
    return static_cast<std::uint32_t>(h >> 32);
  }
  // The id of a text already in the pool; kNone when it is not.
  Id Find(std::string_view text) const;
  // The text of an id. Short texts live in the pool's table, so a view of
  // one stays valid only until the next Intern (for good once loading ends).
  std::string_view View(Id id) const {
    const Entry& e = m_entries[id];
    return {e.size <= sizeof e.text ? e.text : e.Outside(), e.size};
  }
  std::size_t Size() const { return m_entries.size(); }
  // Room for about `n` texts, of kBytesPerText each.
  void Reserve(std::size_t n) noexcept { m_entries.TryReserve(n); }
  static constexpr std::size_t kBytesPerText = 12;

 private:
  static constexpr std::size_t kInside = 8;
  // Twelve bytes: a text of up to 8 bytes itself, else the bytes of a
  // pointer to it, which are copied in and out rather than kept as a
  // pointer field that would pad the entry to sixteen.
  struct Entry {
    char text[kInside];
    std::uint32_t size;

    const char* Outside() const {
      const char* p;
      std::memcpy(&p, text, sizeof p);
      return p;
    }
    void SetOutside(const char* p) { std::memcpy(text, &p, sizeof p); }
  };
  static_assert(sizeof(const char*) <= kInside);
  static_assert(sizeof(Entry) == kBytesPerText);
  // A place of the hash table. It repeats the hash and a short text, so that
  // a look-up reads the entry only to compare a long text: with a table far
  // larger than the processor's caches, every read of it is a miss.
  struct Slot {
    std::uint64_t inside;  // a text of up to 8 bytes, padded with zeros
    std::uint32_t hash;
    std::uint32_t entry;   // id + 1 in the low 28 bits (0: free), the size (15: longer) in the high 4
  };
  static constexpr std::uint32_t kIdBits = 28;
  static constexpr std::uint32_t kLong = 15;

  // A text of up to 8 bytes as a word, padded with zeros.
  // Byte k of the text is byte k of the word, counted from the low end; read
  // with fixed-size loads that may overlap, not a copy of variable length.
  static std::uint64_t Word(std::string_view text) {
    const std::size_t n = text.size();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    if (n >= 4) return Load32(p) | (std::uint64_t(Load32(p + n - 4)) << (8 * (n - 4)));
    if (n == 0) return 0;
    return std::uint64_t(p[0]) | (std::uint64_t(p[n >> 1]) << (8 * (n >> 1))) | (std::uint64_t(p[n - 1]) << (8 * (n - 1)));
  }
  static std::uint32_t Load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
  }
  static std::uint32_t SizeClass(std::size_t size) {
    return size <= kInside ? static_cast<std::uint32_t>(size) : kLong;
  }
  // The slot that holds the text, or the free slot where it belongs.
  std::size_t Place(std::string_view text, std::uint32_t hash) const;
  const char* Store(std::string_view text);
  void Rehash();

  PodArray<Entry> m_entries;
  // Open addressing with linear probing, at most three quarters full: the
  // table is the largest part of the pool, and a look-up mostly reads one
  // line of the cache even when full as that.
  PodArray<Slot> m_slots;
  std::vector<std::unique_ptr<char[]>> m_chunks;
  char* m_free = nullptr;
  std::size_t m_left = 0;
};

}  // namespace Kelmar::detail
