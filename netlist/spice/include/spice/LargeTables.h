#pragma once
// Memory for the tables that grow with the design (node maps, name sets of a
// flat netlist with millions of entries, read at random). Blocks of 2 MB and
// more are mapped and ask for huge pages: a random lookup then costs a cache
// miss, not also an address-translation miss. Smaller blocks come from the
// heap.
#include <cstddef>
#include <memory_resource>

namespace largetables {

// Zeroed memory of `bytes`; throws std::bad_alloc when there is none.
void* Allocate(std::size_t bytes);
// Gives back what Allocate gave, with the same size.
void Free(void* memory, std::size_t bytes);

// Allocate and Free as a memory resource: the upstream of the pools of
// NodeMap, whose chunks and bucket arrays then sit on huge pages.
std::pmr::memory_resource* Resource();

}  // namespace largetables
