#pragma once
// The heap of a program that builds millions of small records, backed by
// transparent huge pages where the system grants them on request. Walking
// such a model touches pages all over the heap; with 2 MB pages the
// processor finds them without a miss in its address cache, and the system
// takes one fault per 2 MB instead of one per 4 KB.
//
// Call it once, first thing in main, before the program allocates much: the
// heap then grows by one large step (half the machine's memory, at most
// 2 GB of address space; pages are backed when first written), and that
// step is advised for huge pages. Growth beyond it gets ordinary pages. It
// only advises: without transparent huge pages, under strict overcommit
// accounting, or under a sanitizer's allocator, nothing changes.
//
// Tables that grow with the design and are read at random (node maps and
// name sets of millions of entries) take their memory from
// AllocateLargeTable: blocks of 2 MB and more are mapped apart and ask for
// huge pages, so that a random look-up costs a cache miss, not also an
// address-translation miss. Smaller blocks come from the heap.
#include <cstddef>
#include <memory_resource>

namespace port {

void PreferLargePagesForHeap();

// Zeroed memory of `bytes`; throws std::bad_alloc when there is none.
void* AllocateLargeTable(std::size_t bytes);
// Gives back what AllocateLargeTable gave, with the same size.
void FreeLargeTable(void* memory, std::size_t bytes);
// AllocateLargeTable and FreeLargeTable as a memory resource, for the pools
// of such tables, whose chunks and bucket arrays then sit on huge pages.
std::pmr::memory_resource* LargeTableResource();

}  // namespace port
