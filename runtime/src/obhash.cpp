// Hash and symbol tables.
#include "ob/obhash.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ob/obfree.h"
#include "ob/obmem.h"
#include "ob/obstr.h"

namespace {

// Implements hash tables with chained entries, whose hashing, comparison, copying and freeing of
// keys are supplied as callbacks when the table is created. Insertion, lookup and removal pick a
// slot by hash modulo slot count and walk its chain; insertion may then enlarge the table if
// growth settings were given. Resizing relinks the entries without moving them. Values belong to
// the caller, who gets displaced ones back or passes a function to dispose of them. Ready-made
// callbacks for strings and pointer-sized keys, a sorted export and printed slot statistics
// complete it.
inline unsigned slotOf(const obHashTable* t, const void* key) { return t->hash(key) % t->slotCount; }

inline void* copyKey(const obHashTable* t, const void* key) {
  return t->copyKey != nullptr ? t->copyKey(key) : const_cast<void*>(key);
}

inline void freeKey(const obHashTable* t, void* key) {
  if (t->freeKey != nullptr) t->freeKey(key);
}

// The stored key is passed to equal first and the sought key second, an order a custom comparison
// can rely on.
obHashEntry* findEntry(obHashTable* t, const void* key) {
  for (obHashEntry* e = t->slots[slotOf(t, key)]; e != nullptr; e = e->next)
    if (t->equal(e->key, key)) return e;
  return nullptr;
}

void applyGrowth(obHashTable* t) {
  if (t->dynamic == nullptr) return;
  // With 10 slots and both factors 2.0, the 21st entry exceeds 20, wanted becomes 42 and the table
  // goes to 43 slots.
  if (static_cast<double>(t->count) > static_cast<double>(t->slotCount) * t->dynamic->loadFactor) {
    double wanted = std::trunc(static_cast<double>(t->count) * t->dynamic->growthFactor);
    if (wanted < 1) wanted = 1;
    // Keeps the value within unsigned range, as converting a larger double would be undefined.
    if (wanted > 4e9) wanted = 4e9;
    obHashResize(t, obNextPrime(static_cast<unsigned>(wanted)));
  }
}

// Comparison of obSymArray's sort, held for the platform sort.
obHashKeyCompare sortCompare = nullptr;

// qsort passes pointers to array elements, which are themselves entry pointers, hence the extra
// level.
int compareEntries(const void* a, const void* b) {
  const obHashEntry* ea = *static_cast<obHashEntry* const*>(a);
  const obHashEntry* eb = *static_cast<obHashEntry* const*>(b);
  return sortCompare(ea->key, eb->key);
}

}  // namespace

obHashTable* obHashCreate(unsigned slots, obHashFunc hash, obHashEqualFunc equal,
                          obHashCopyFunc copy, obHashFreeFunc free) {
  // At least one slot is needed, because slotOf divides by the slot count.
  if (slots == 0) slots = 1;
  obHashTable* t = static_cast<obHashTable*>(obMemFlAlloc(sizeof(obHashTable), "Hash Table"));
  t->hash = hash;
  t->equal = equal;
  // Without a copy function the table stores the caller's pointer, so that key must outlive its
  // entry.
  t->copyKey = copy;
  t->freeKey = free;
  t->defaultValue = nullptr;
  t->slotCount = slots;
  t->count = 0;
  t->dynamic = nullptr;
  t->slots = static_cast<obHashEntry**>(obMemCalloc(slots, sizeof(obHashEntry*), "Hash Slots"));
  return t;
}

void obHashSetDefault(obHashTable* t, void* value) { t->defaultValue = value; }

void obHashSetDynamic(obHashTable* t, double loadFactor, double growthFactor) {
  if (t->dynamic == nullptr)
    t->dynamic = static_cast<obHashDynamicInfo*>(
        obMemMalloc(sizeof(obHashDynamicInfo), "Hash Dynamic Info"));
  t->dynamic->loadFactor = loadFactor;
  t->dynamic->growthFactor = growthFactor;
  // Entries already present count too, so this call itself may resize the table.
  applyGrowth(t);
}

void* obHashInsert(obHashTable* t, const void* key, void* value) {
  void* result;
  if (obHashEntry* e = findEntry(t, key)) {
    result = e->value;
    void* fresh = copyKey(t, key);  // before the free: key may be the stored one
    freeKey(t, e->key);
    e->key = fresh;
    e->value = value;
  } else {
    unsigned slot = slotOf(t, key);
    e = static_cast<obHashEntry*>(obMemFlAlloc(sizeof(obHashEntry), "Hash Entry"));
    e->key = copyKey(t, key);
    e->value = value;
    // New entries go to the head of the chain, so the order within a slot does not follow
    // insertion.
    e->next = t->slots[slot];
    t->slots[slot] = e;
    ++t->count;
    // A new key gives back the default value and a replaced one its old value; the two look alike
    // if the default was stored as a value.
    result = t->defaultValue;
  }
  applyGrowth(t);
  return result;
}

void* obHashLookup(obHashTable* t, const void* key) {
  obHashEntry* e = findEntry(t, key);
  return e != nullptr ? e->value : t->defaultValue;
}

// Returns null rather than the default for a missing key. The pointer survives a resize and is
// good until the entry is removed.
void** obHashLookupRef(obHashTable* t, const void* key) {
  obHashEntry* e = findEntry(t, key);
  return e != nullptr ? &e->value : nullptr;
}

void* obHashRemove(obHashTable* t, const void* key) {
  // link points at the pointer leading to the current entry, so unlinking is the same for the head
  // of a chain and for later entries.
  for (obHashEntry** link = &t->slots[slotOf(t, key)]; *link != nullptr; link = &(*link)->next) {
    obHashEntry* e = *link;
    if (!t->equal(e->key, key)) continue;
    *link = e->next;
    void* value = e->value;
    freeKey(t, e->key);
    obMemFlFree(e, sizeof(obHashEntry));
    --t->count;
    return value;
  }
  return t->defaultValue;
}

unsigned obHashCount(obHashTable* t) { return t->count; }

// A visitor returning 0 ends the walk and makes the result 0. The next link is read after the
// call, so the visitor must not remove the current entry or cause a resize.
int obHashForEach(obHashTable* t, obHashVisitFunc fn, void* a, void* b) {
  for (unsigned i = 0; i < t->slotCount; ++i)
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next)
      if (fn(e->value, e->key, a, b) == 0) return 0;
  return 1;
}

int obHashForEachRef(obHashTable* t, obHashVisitRefFunc fn, void* a, void* b) {
  for (unsigned i = 0; i < t->slotCount; ++i)
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next)
      if (fn(&e->value, e->key, a, b) == 0) return 0;
  return 1;
}

// The visitor may also replace the key. The new one must hash to the same slot to be found again,
// and the old one is not freed here.
int obHashForEachRef2(obHashTable* t, obHashVisitRef2Func fn, void* a, void* b) {
  for (unsigned i = 0; i < t->slotCount; ++i)
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next)
      if (fn(&e->value, &e->key, a, b) == 0) return 0;
  return 1;
}

void obHashMerge(obHashTable* target, obHashTable* source, obHashValueFunc fn) {
  for (unsigned i = 0; i < source->slotCount; ++i) {
    obHashEntry* e = source->slots[i];
    source->slots[i] = nullptr;
    while (e != nullptr) {
      obHashEntry* next = e->next;
      void* displaced = obHashInsert(target, e->key, e->value);
      if (displaced != source->defaultValue && fn != nullptr) fn(displaced);
      // The source's key is freed right after the insertion, so if the source has a freeKey, the
      // target needs a copyKey of its own.
      freeKey(source, e->key);
      obMemFlFree(e, sizeof(obHashEntry));
      e = next;
    }
  }
  source->count = 0;
}

namespace {

// Empties every slot: each entry's key is freed, then `visit` sees the entry.
template <class Visit>
void ClearEntries(obHashTable* t, Visit visit) {
  for (unsigned i = 0; i < t->slotCount; ++i) {
    obHashEntry* e = t->slots[i];
    t->slots[i] = nullptr;
    while (e != nullptr) {
      obHashEntry* next = e->next;
      freeKey(t, e->key);
      // The key has been freed by now, so visit may use only the value.
      visit(e);
      obMemFlFree(e, sizeof(obHashEntry));
      e = next;
    }
  }
  t->count = 0;
}

}  // namespace

void obHashClear(obHashTable* t, obHashValueFunc fn) {
  ClearEntries(t, [fn](obHashEntry* e) {
    if (fn != nullptr) fn(e->value);
  });
}

void obHashClearRef(obHashTable* t, obHashValueRefFunc fn) {
  ClearEntries(t, [fn](obHashEntry* e) {
    if (fn != nullptr) fn(&e->value);
  });
}

void obHashDestroy(obHashTable* t, obHashValueFunc fn) {
  if (t == nullptr) return;
  obHashClear(t, fn);
  obMemFree(t->slots);
  if (t->dynamic != nullptr) obMemFree(t->dynamic);
  obMemFlFree(t, sizeof(obHashTable));
}

void obHashResize(obHashTable* t, unsigned slots) {
  // 0 keeps the size and merely rebuilds the chains.
  if (slots == 0) slots = t->slotCount;
  obHashEntry** fresh =
      static_cast<obHashEntry**>(obMemCalloc(slots, sizeof(obHashEntry*), "Hash Slots"));
  for (unsigned i = 0; i < t->slotCount; ++i) {
    obHashEntry* e = t->slots[i];
    while (e != nullptr) {
      obHashEntry* next = e->next;
      // slotOf cannot be used here, since slotCount still holds the old size.
      unsigned slot = t->hash(e->key) % slots;
      e->next = fresh[slot];
      fresh[slot] = e;
      e = next;
    }
  }
  obMemFree(t->slots);
  t->slots = fresh;
  t->slotCount = slots;
}

unsigned obNextPrime(unsigned n) {
  // Only odd numbers are tried, so 2 gives 3 and 8 passes over 9 to 11.
  if (n % 2 == 0) ++n;
  for (;; n += 2) {
    bool prime = true;
    for (unsigned d = static_cast<unsigned>(std::sqrt(static_cast<double>(n))); d >= 2; --d) {
      if (n % d == 0) {
        prime = false;
        break;
      }
    }
    if (prime) return n;
  }
}

unsigned obHashIdentity(const void* key) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(key));
}

void* obHashIdentityCopy(const void* key) { return const_cast<void*>(key); }

// Compares the pointers themselves, which suits integers stored as keys but not strings.
int obHashIntEqual(const void* entryKey, const void* key) { return entryKey == key; }

unsigned obHashStrHash(const void* key) { return obSymStHash(static_cast<const char*>(key)); }

int obHashStrEqual(const void* entryKey, const void* key) {
  return obStrEqual(static_cast<const char*>(entryKey), static_cast<const char*>(key));
}

void* obHashStrCopy(const void* key) { return obStrDup(static_cast<const char*>(key)); }

// Shifts each byte by 7 * pos modulo 16, so order matters: "ab" gives 97 + 98 * 128 = 12641 and
// "ba" gives 12514. Null hashes to 0, like an empty string.
unsigned obSymStHash(const char* s) {
  unsigned h = 0;
  if (s == nullptr) return 0;
  for (unsigned pos = 0; s[pos]; ++pos)
    h += static_cast<unsigned>(static_cast<unsigned char>(s[pos])) << ((7 * pos) % 16);
  return h;
}

unsigned obSymStHashNoCase(const char* s) {
  unsigned h = 0;
  if (s == nullptr) return 0;
  for (unsigned pos = 0; s[pos]; ++pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    // The casts extend the sign whatever the platform's plain char is, so bytes from 0x80 up
    // subtract. "Ab" and "aB" both give 97 + 98 * 2 = 293.
    h += static_cast<unsigned>(static_cast<int>(static_cast<signed char>(c))) << (pos % 8);
  }
  return h;
}

// The result is null-terminated, so a caller's array needs room for count + 1 pointers. Without a
// usable compare the values come in slot order, otherwise sorted by key.
void** obSymArray(obHashTable* t, void** array, obHashKeyCompare compare) {
  if (array == nullptr)
    array = static_cast<void**>(obMemMalloc((t->count + 1) * sizeof(void*), "obSymArray"));
  if (compare == nullptr || obIsNoOp(compare)) {
    unsigned n = 0;
    for (unsigned i = 0; i < t->slotCount; ++i)
      for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next) array[n++] = e->value;
    array[n] = nullptr;
    return array;
  }
  obHashEntry** entries =
      static_cast<obHashEntry**>(obAllocMalloc((t->count + 1) * sizeof(obHashEntry*)));
  unsigned n = 0;
  for (unsigned i = 0; i < t->slotCount; ++i)
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next) entries[n++] = e;
  // qsort has no argument for context, so the comparison travels through this global. compare must
  // not call obSymArray itself, as that would reset it in the middle of the sort.
  sortCompare = compare;
  std::qsort(entries, n, sizeof(obHashEntry*), compareEntries);
  sortCompare = nullptr;
  for (unsigned i = 0; i < n; ++i) array[i] = entries[i]->value;
  array[n] = nullptr;
  obAllocFree(entries);
  return array;
}

void obSymTableDump(obHashTable* t) {
  // Keys are printed as strings below, and this hash function is the sign that they are strings.
  if (t->hash != obHashStrHash) {
    std::fputs("Only tables which use obSymStHash are accepted.\n", stdout);
    return;
  }
  for (unsigned i = 0; i < t->slotCount; ++i) {
    if (t->slots[i] == nullptr) continue;
    std::printf("\n%d:\t", static_cast<int>(i));
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next)
      std::printf("%s ", static_cast<const char*>(e->key));
  }
  std::fputs("\n", stdout);
}

void obHashPrintSlots(obHashTable* t) {
  for (unsigned i = 0; i < t->slotCount; ++i) {
    if (t->slots[i] == nullptr) continue;
    std::printf("\n%d:\t", static_cast<int>(i));
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next) std::fputs("*", stdout);
  }
  std::fputs("\n", stdout);
}

void obHashHistogram(obHashTable* t, int limit) {
  if (limit < 0) limit = 0;
  int* counts = static_cast<int*>(obAllocCalloc(static_cast<std::size_t>(limit) + 1, sizeof(int)));
  for (unsigned i = 0; i < t->slotCount; ++i) {
    int length = 0;
    for (obHashEntry* e = t->slots[i]; e != nullptr; e = e->next) ++length;
    // The last counter gathers chains of limit or more. With a limit of 3, chains of 0, 1, 1 and 5
    // entries give the counts 1, 2, 0 and 1.
    ++counts[length > limit ? limit : length];
  }
  for (int k = 0; k <= limit; ++k) std::printf("%d: %d\n", k, counts[k]);
  obAllocFree(counts);
}
