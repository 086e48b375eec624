#pragma once
// The heap of a program that builds millions of small records, backed by
// transparent huge pages where the system grants them on request. Walking
// such a model touches pages all over the heap; with 2 MB pages the
// processor finds them without a miss in its address cache, and the system
// takes one fault per 2 MB instead of one per 4 KB.
//
// A program asks for it once, first thing in main (PreferLargePagesForHeap);
// the reader that learns the size of the program's input then says how much
// the program will hold (ExpectHeapUse), and the heap grows by one step
// (address space only; pages are backed when first written), which is
// advised for huge pages. A small design (one that will hold less than the
// smallest step worth taking) takes no step, so that its run keeps its small
// peak memory. A large one takes the largest step where no limit is set
// (what a design holds does not follow from the size of its file), else one
// of the size the program expects. Growth beyond it gets ordinary pages, each time
// by no more than is asked for; blocks up to 32 MB still come from the heap
// rather than each being mapped and unmapped apart. The step is at most half
// the machine's memory, at most 2 GB, and at most a quarter of the address
// space the process's limits (ulimit -v, ulimit -d) leave, so that under a
// limit a small design never reserves gigabytes and the limit is met only by
// a real shortage. It only advises: without transparent huge pages, under
// strict overcommit accounting, or under a sanitizer's allocator, nothing
// changes.
//
// Tables that grow with the design and are read at random (node maps and
// name sets of millions of entries) take their memory from
// AllocateLargeTable: blocks of 2 MB and more are mapped apart and ask for
// huge pages, so that a random look-up costs a cache miss, not also an
// address-translation miss. Smaller blocks come from the heap.
#include <cstddef>
#include <cstdint>
#include <memory_resource>

namespace port {

void PreferLargePagesForHeap();

// The program will hold about `bytes` on its heap. After
// PreferLargePagesForHeap, the first call whose step is worth taking (32 MB
// or more once bounded) grows the heap by it; otherwise nothing. Without a
// limit on the address space a step taken does not depend on `bytes`.
void ExpectHeapUse(std::uint64_t bytes);

// The address space the process may still map under its limits
// (RLIMIT_AS against the whole address space, RLIMIT_DATA against its
// private writable part); UINT64_MAX when neither is set.
std::uint64_t AddressSpaceLeft();

// Zeroed memory of `bytes`; throws std::bad_alloc when there is none.
void* AllocateLargeTable(std::size_t bytes);
// Gives back what AllocateLargeTable gave, with the same size.
void FreeLargeTable(void* memory, std::size_t bytes);
// AllocateLargeTable and FreeLargeTable as a memory resource, for the pools
// of such tables, whose chunks and bucket arrays then sit on huge pages.
std::pmr::memory_resource* LargeTableResource();

}  // namespace port
