#pragma once
// Intrusive singly linked lists (a record's first word is the next record)
// and obDlistList, a doubly linked list of values with a cursor whose cells
// and headers are recycled through process-wide spare pools.
#include <cstddef>

#include "ob/obdefs.h"

// Layout of intrusive records. obList2Push/obList2Unlink keep in the second
// word the address of the link that points at the record; obList2Sort keeps
// the previous record there.
struct obListRecord {
  obListRecord* next;
};
struct obList2Record {
  obList2Record* next;
  void* second;
};

typedef int (*obListCompare)(const void* a, const void* b);
typedef void (*obListFunc)(void* record);

void* obListPush(void* record, void** head, void* next);
void* obListCut(void* record, void* value, void** out);
void* obList2Push(void* record, void** head, void* next);
void* obList2Unlink(void* record, void* value);
void* obListPredecessor(void* record, void* list);
void* obListLast(void* list);
int obListLength(void* list);
void obListFreeAll(void* list);
void obListForEach(void* list, obListFunc fn);
void* obListRemove(void* record, void* list);
void* obListSort(void* list, obListCompare compare);
void* obList2Sort(void* list, obListCompare compare);

struct obDlistCell {
  void* value;
  obDlistCell* next;
  obDlistCell* prev;
};

// Bit 0 of flags: the last cursor move was forward.
enum : unsigned { OB_DLIST_FORWARD = 1u };

struct obDlistList {
  obDlistCell head;     // head.next is the first cell
  obDlistCell tail;     // tail.prev is the last cell
  obDlistCell* cursor;  // null when unset
  unsigned count;
  unsigned flags;
};

typedef int (*obDlistVisit)(void* value, void* a);
typedef int (*obDlistVisit2)(void* value, void* a, void* b);
typedef int (*obDlistVisit3)(void* value, void* a, void* b, void* c);
typedef int (*obDlistMatch)(void* key, void* value);
typedef int (*obDlistCompare)(void* a, void* b);
typedef void* (*obDlistMapFunc)(void* value);
typedef void (*obDlistFreeFunc)(void* value, void* a);

obDlistList* obDlistNew();
void obDlistPrepend(obDlistList* list, void* value);
void obDlistAppend(obDlistList* list, void* value);
void obDlistInsertBefore(obDlistList* list, void* value);
void obDlistInsertAfter(obDlistList* list, void* value);
void* obDlistFirst(obDlistList* list);
void* obDlistLast(obDlistList* list);
void* obDlistNext(obDlistList* list);
void* obDlistPrev(obDlistList* list);
obDlistCell* obDlistNextCell(obDlistList* list);
obDlistCell* obDlistPrevCell(obDlistList* list);
int obDlistAtFirst(obDlistList* list);
int obDlistAtLast(obDlistList* list);
obDlistCell* obDlistCurrent(obDlistList* list);
void* obDlistCurrentValue(obDlistList* list);
void obDlistSetCurrent(obDlistList* list, obDlistCell* cell);
int obDlistFind(obDlistList* list, void* value);
int obDlistFindWith(obDlistList* list, void* key, obDlistMatch match);
unsigned obDlistCount(obDlistList* list);
int obDlistIsEmpty(obDlistList* list);
int obDlistForEach(obDlistList* list, obDlistVisit fn, void* a);
int obDlistForEachBack(obDlistList* list, obDlistVisit fn, void* a);
int obDlistForEach2(obDlistList* list, obDlistVisit2 fn, void* a, void* b);
int obDlistForEach3(obDlistList* list, obDlistVisit3 fn, void* a, void* b, void* c);
void* obDlistRemoveFirst(obDlistList* list);
void* obDlistRemoveLast(obDlistList* list);
int obDlistRemove(obDlistList* list, void* value);
void obDlistRemoveCurrent(obDlistList* list);
void obDlistCurrentToFront(obDlistList* list);
void obDlistMoveFirstToFront(obDlistList* source, obDlistList* target);
void obDlistMoveFirstToBack(obDlistList* source, obDlistList* target);
void obDlistMoveLastToBack(obDlistList* source, obDlistList* target);
void obDlistAppendList(obDlistList* target, obDlistList* source);
void obDlistSort(obDlistList* list, obDlistCompare compare);
void** obDlistArray(obDlistList* list, void** array);
obDlistList* obDlistFromArray(void** array, obDlistList* list);
obDlistList* obDlistMap(obDlistList* list, obDlistMapFunc fn);
void obDlistClear(obDlistList* list);
void obDlistFree(obDlistList* list);
void obDlistFreeWith(obDlistList* list, obDlistFreeFunc fn, void* a);
void obDlistPoolRelease();
