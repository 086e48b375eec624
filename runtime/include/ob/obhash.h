#pragma once
// Chained hash tables whose behaviour is given by four functions (hash,
// equality, key copy, key free), with a default value for absent keys,
// optional growth to prime slot counts and iteration. A symbol table is a
// table keyed by strings with obSymStHash.
//
// Key kinds used by the library, each with functions of the exact types the
// table calls:
//   strings:              obHashStrHash, obHashStrEqual, obHashStrCopy, free
//   integers or pointers: obHashIdentity, obHashIntEqual, null copy, null free
// The string functions are obSymStHash, obStrEqual and obStrDup taking
// their keys as const void*. A null copy function stores the
// key as given; a null free function frees nothing.
#include <cstddef>

#include "ob/obdefs.h"

typedef unsigned (*obHashFunc)(const void* key);
typedef int (*obHashEqualFunc)(const void* entryKey, const void* key);
typedef void* (*obHashCopyFunc)(const void* key);
typedef void (*obHashFreeFunc)(void* key);
typedef void (*obHashValueFunc)(void* value);
typedef void (*obHashValueRefFunc)(void** value);
typedef int (*obHashVisitFunc)(void* value, void* key, void* a, void* b);
typedef int (*obHashVisitRefFunc)(void** value, void* key, void* a, void* b);
typedef int (*obHashVisitRef2Func)(void** value, void** key, void* a, void* b);
typedef int (*obHashKeyCompare)(const void* keyA, const void* keyB);

struct obHashEntry {
  obHashEntry* next;
  void* key;
  void* value;
};

struct obHashDynamicInfo {
  double loadFactor;
  double growthFactor;
};

struct obHashTable {
  obHashFunc hash;
  obHashEqualFunc equal;
  obHashCopyFunc copyKey;
  obHashFreeFunc freeKey;
  void* defaultValue;
  unsigned slotCount;
  unsigned count;
  obHashDynamicInfo* dynamic;  // null: the table never grows
  obHashEntry** slots;
};

obHashTable* obHashCreate(unsigned slots, obHashFunc hash, obHashEqualFunc equal,
                          obHashCopyFunc copyKey, obHashFreeFunc freeKey);
void obHashSetDefault(obHashTable* table, void* value);
void obHashSetDynamic(obHashTable* table, double loadFactor, double growthFactor);
void* obHashInsert(obHashTable* table, const void* key, void* value);
void* obHashLookup(obHashTable* table, const void* key);
void** obHashLookupRef(obHashTable* table, const void* key);
void* obHashRemove(obHashTable* table, const void* key);
unsigned obHashCount(obHashTable* table);
int obHashForEach(obHashTable* table, obHashVisitFunc fn, void* a, void* b);
int obHashForEachRef(obHashTable* table, obHashVisitRefFunc fn, void* a, void* b);
int obHashForEachRef2(obHashTable* table, obHashVisitRef2Func fn, void* a, void* b);
void obHashMerge(obHashTable* target, obHashTable* source, obHashValueFunc fn);
void obHashClear(obHashTable* table, obHashValueFunc fn);
void obHashClearRef(obHashTable* table, obHashValueRefFunc fn);
void obHashDestroy(obHashTable* table, obHashValueFunc fn);
void obHashResize(obHashTable* table, unsigned slots);
unsigned obNextPrime(unsigned n);

unsigned obHashIdentity(const void* key);
void* obHashIdentityCopy(const void* key);
int obHashIntEqual(const void* entryKey, const void* key);

// String keys (see above).
unsigned obHashStrHash(const void* key);
int obHashStrEqual(const void* entryKey, const void* key);
void* obHashStrCopy(const void* key);

unsigned obSymStHash(const char* s);
unsigned obSymStHashNoCase(const char* s);
// Values into array (made with count + 1 words when null), null-terminated;
// in slot order when compare is the do-nothing hook, else sorted by key.
void** obSymArray(obHashTable* table, void** array, obHashKeyCompare compare);
void obSymTableDump(obHashTable* table);
void obHashPrintSlots(obHashTable* table);
void obHashHistogram(obHashTable* table, int limit);
