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
namespace port {

void PreferLargePagesForHeap();

}  // namespace port
