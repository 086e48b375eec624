// Free lists and small-object allocation.
#include "ob/obfree.h"

#include <cstdlib>

#include "ob/obmem.h"
#include "ob/obstr.h"

namespace {

// Blocks are never kept for reuse: every request goes to the tracked
// allocator, so the debugging allocator sees each one under its own tag.
inline std::size_t sizeClass(std::size_t size) {
  return size == 0 ? 8 : (size + 7) & ~std::size_t(7);
}

}  // namespace

void* obMemFlAlloc(std::size_t size, const char* tag) { return obMemMalloc(sizeClass(size), tag); }

void obMemFlFree(void* block, std::size_t size) {
  (void)size;
  obMemFree(block);
}

obFreelist* obFreelistNew(std::size_t blockSize, const char* name) {
  obFreelist* list = static_cast<obFreelist*>(obMemFlAlloc(sizeof(obFreelist), "obFreelist"));
  list->first = nullptr;
  list->blockSize = blockSize;
  list->name = obStrDup(name);
  return list;
}

void* obFreelistAlloc(obFreelist* list) { return obMemMalloc(list->blockSize, list->name); }

void obFreelistFree(obFreelist* list, void* block) {
  (void)list;
  obMemFree(block);
}

void obFreelistDestroy(obFreelist* list) {
  if (list == nullptr) return;
  std::free(list->name);
  // Blocks kept on the list start with the link to the next one.
  while (list->first != nullptr) {
    void* block = list->first;
    list->first = *static_cast<void**>(block);
    obMemFree(block);
  }
  obMemFlFree(list, sizeof(obFreelist));
}
