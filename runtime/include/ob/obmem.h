#pragma once
// Tracked memory. Every allocation carries a tag naming what it is for
// ("obStrCpy", "errorObject", ...). The entry points never return null.
//
// With OB_MEMDBG set (and OB_PURIFY not set) a debugging allocator takes
// over: guard longs around each block, a record of live blocks and per-tag
// byte totals, guard checks on free/realloc, reports, and tracing of the tag
// named by OB_MEMWATCH. The choice is made once, at the first allocation.
#include <cstddef>
#include <cstdint>

#include "ob/obdefs.h"

// The two guard longs written around every debug block.
constexpr std::uint32_t OB_MEM_GUARD1 = 0xDEADBEEFu;
constexpr std::uint32_t OB_MEM_GUARD2 = 0x5EA1ED0Bu;

// A function taking one report line (without its newline).
typedef void (*obLineSink)(const char* line);
// Called with a user value and the user pointer of a live block.
typedef void (*obMemBlockFunc)(void* user, void* block);
// A routine that releases cached memory when memory runs out.
typedef void (*obPurgeRoutine)();

void* obMemMalloc(std::size_t size, const char* tag);
void* obMemCalloc(std::size_t count, std::size_t size, const char* tag);
void* obMemRealloc(void* p, std::size_t size, const char* tag);
void obMemFree(void* p);

void obMemDbgInit();
// 1 when the debugging allocator serves the tracked entry points.
int obMemDbgActive();

void obMemReport(obLineSink sink);
void obMemReportStdout();
void obMemPrintLine(const char* line);
void obMemWatchList(obLineSink sink);
void obMemUnfreedStrings();
void obMemCheckAll();
void obMemForEachOfTag(const char* tag, obMemBlockFunc fn, void* user);

// The retrying platform layer: never null; size or count 0 counts as 1.
void* obAllocMalloc(std::size_t size);
void* obAllocCalloc(std::size_t count, std::size_t size);
void* obAllocRealloc(void* p, std::size_t size);
void obAllocFree(void* p);
// Out-of-memory handler: non-zero asks for another attempt.
int obOutOfMemory(int attempt);

void obPurgeAdd(obPurgeRoutine routine);
void obPurgeRunAll();

void* obMemRChr(const void* buf, int byte, std::size_t length);
