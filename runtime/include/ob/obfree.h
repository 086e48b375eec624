#pragma once
// Free lists and small-object allocation for the library's fixed-size
// records. Requests are rounded up to a multiple of 8 and served by the
// tracked allocator; blocks are never kept for reuse.
#include <cstddef>

#include "ob/obdefs.h"

struct obFreelist {
  void* first;            // first free block (always empty)
  std::size_t blockSize;  // size of the blocks handed out
  char* name;             // tag of the blocks (plain copy)
};

void* obMemFlAlloc(std::size_t size, const char* tag);
void obMemFlFree(void* block, std::size_t size);
obFreelist* obFreelistNew(std::size_t blockSize, const char* name);
void* obFreelistAlloc(obFreelist* list);
void obFreelistFree(obFreelist* list, void* block);
void obFreelistDestroy(obFreelist* list);
