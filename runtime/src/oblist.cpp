// Intrusive record lists and dynamic lists with a cursor.
#include "ob/oblist.h"

#include "ob/obfree.h"
#include "ob/obmem.h"

namespace {

// ---- merge sort over singly linked nodes ----
// The first half gets the middle node when the count is odd; on a tie the
// head of the second half is taken.
template <class Node, class NextOf, class Less>
Node* mergeSort(Node* list, NextOf next, Less less) {
  // A list of nought or one node counts as sorted, which also ends the recursion.
  if (list == nullptr || next(list) == nullptr) return list;
  Node* slow = list;
  // Starting fast one node ahead makes slow stop at the end of the first half. With 4 nodes slow
  // stops on the 2nd, giving 2 and 2; with 3 nodes it also stops on the 2nd, giving 2 and 1.
  Node* fast = next(list);
  while (fast != nullptr && next(fast) != nullptr) {
    slow = next(slow);
    fast = next(next(fast));
  }
  Node* second = next(slow);
  // The halves must be separated before the recursive calls, since each call finds the end of its
  // part by a null link.
  next(slow) = nullptr;
  Node* a = mergeSort(list, next, less);
  Node* b = mergeSort(second, next, less);
  Node* head = nullptr;
  Node** tail = &head;
  while (a != nullptr && b != nullptr) {
    // Because a tie takes from b, equal nodes come out in reverse: three equal nodes x, y, z first
    // give y, x and z, then merge to z, y, x.
    if (less(a, b)) {
      *tail = a;
      a = next(a);
    } else {
      *tail = b;
      b = next(b);
    }
    // Here *tail is the node just added, so tail moves on to that node's own link field. This
    // works because next returns a reference.
    tail = &next(*tail);
  }
  *tail = a != nullptr ? a : b;
  return head;
}

// Returns a reference because mergeSort writes links through it as well as reading them.
inline obListRecord*& recNext(obListRecord* r) { return r->next; }

// ---- dynamic lists ----

obDlistList* spareCells = nullptr;    // its cells are the spare cells
obDlistList* spareHeaders = nullptr;  // its values are spare headers
bool purgeRegistered = false;

// The two sentinels live inside the header and point at each other, so a header must not be copied
// or moved bytewise. A null cursor means no position yet: a forward move then starts at the first
// cell, a backward move at the last.
void initList(obDlistList* l) {
  l->head.value = nullptr;
  l->head.prev = nullptr;
  l->head.next = &l->tail;
  l->tail.value = nullptr;
  l->tail.next = nullptr;
  l->tail.prev = &l->head;
  l->cursor = nullptr;
  l->count = 0;
  l->flags = OB_DLIST_FORWARD;
}

inline bool isSentinel(const obDlistList* l, const obDlistCell* c) {
  return c == &l->head || c == &l->tail;
}

// Sentinels make null checks needless: in an empty list before->next is the tail. The cell before
// must not be the tail sentinel, whose next is null.
void linkAfter(obDlistList* l, obDlistCell* before, obDlistCell* c) {
  c->prev = before;
  c->next = before->next;
  // Has to run while before->next still names the old successor; the next statement overwrites it.
  before->next->prev = c;
  before->next = c;
  ++l->count;
}

// The cell must be linked in l, as the count drops without a check. The cursor is not adjusted
// here; detach does that.
void unlink(obDlistList* l, obDlistCell* c) {
  c->prev->next = c->next;
  c->next->prev = c->prev;
  c->next = c->prev = nullptr;
  --l->count;
}

obDlistList* newHeader() {
  return static_cast<obDlistList*>(obMemFlAlloc(sizeof(obDlistList), "obDlistList"));
}

void ensureSpareCells() {
  if (spareCells != nullptr) return;
  spareCells = newHeader();
  initList(spareCells);
  if (!purgeRegistered) {
    purgeRegistered = true;
    obPurgeAdd(obDlistPoolRelease);
  }
}

// Takes a spare cell before asking for memory. The cell comes back unlinked, so the caller must
// link it or return it to the pool.
obDlistCell* newCell(void* value) {
  obDlistCell* c;
  if (spareCells != nullptr && spareCells->count > 0) {
    c = spareCells->head.next;
    unlink(spareCells, c);
  } else {
    c = static_cast<obDlistCell*>(obMemFlAlloc(sizeof(obDlistCell), "obDlistCell"));
  }
  c->value = value;
  c->next = c->prev = nullptr;
  return c;
}

// Takes a cell out of its list; a cursor on it moves back after a forward
// move, else forward, so that an iteration can go on.
void detach(obDlistList* l, obDlistCell* c) {
  // In A, B, C with the cursor on B, removal after a forward move puts the cursor on A, so the
  // next forward step gives C. Removing A itself leaves the cursor on the head sentinel, from
  // which a forward step reaches the new first cell.
  if (l->cursor == c) l->cursor = (l->flags & OB_DLIST_FORWARD) ? c->prev : c->next;
  unlink(l, c);
}

// The cell is recycled and its value cleared, so callers read the value first and must not use the
// cell pointer afterwards.
void removeCell(obDlistList* l, obDlistCell* c) {
  detach(l, c);
  ensureSpareCells();
  c->value = nullptr;
  linkAfter(spareCells, &spareCells->head, c);
}

// After detach the cursor can rest on a sentinel. That is a valid starting point for moves but no
// current cell, so it is reported as null.
obDlistCell* cursorCell(obDlistList* l) {
  obDlistCell* c = l->cursor;
  return c == nullptr || isSentinel(l, c) ? nullptr : c;
}

// Moves every cell of `from` to the front of `to`.
void spliceFront(obDlistList* from, obDlistList* to) {
  if (from->count == 0) return;
  obDlistCell* first = from->head.next;
  obDlistCell* last = from->tail.prev;
  last->next = to->head.next;
  to->head.next->prev = last;
  first->prev = &to->head;
  to->head.next = first;
  to->count += from->count;
  from->head.next = &from->tail;
  from->tail.prev = &from->head;
  from->count = 0;
  from->cursor = nullptr;
}

}  // namespace

// ---- intrusive record lists ----

void* obListPush(void* record, void** head, void* next) {
  // With a head variable the record is stored there and next is handed back untouched; without
  // one, next is the list to extend and the record is returned as its new head.
  obListRecord* r = static_cast<obListRecord*>(record);
  if (head != nullptr) {
    r->next = static_cast<obListRecord*>(*head);
    *head = r;
    return next;
  }
  r->next = static_cast<obListRecord*>(next);
  return r;
}

// Detaches everything after the record. The cut part goes to *out and value is returned, or, when
// out is null, the cut part is itself the result and value is ignored.
void* obListCut(void* record, void* value, void** out) {
  obListRecord* r = static_cast<obListRecord*>(record);
  obListRecord* old = r->next;
  r->next = nullptr;
  if (out != nullptr) {
    *out = old;
    return value;
  }
  return old;
}

void* obList2Push(void* record, void** head, void* next) {
  obList2Record* r = static_cast<obList2Record*>(record);
  if (head != nullptr) {
    obList2Record* old = static_cast<obList2Record*>(*head);
    r->next = old;
    // The second field holds the address of the link that points at this record, here the head
    // variable itself. That variable must therefore stay in place while the record is linked
    // through it.
    r->second = head;
    if (old != nullptr) old->second = &r->next;
    *head = r;
    return next;
  }
  obList2Record* n = static_cast<obList2Record*>(next);
  r->next = n;
  r->second = nullptr;
  if (n != nullptr) n->second = &r->next;
  return r;
}

void* obList2Unlink(void* record, void* value) {
  obList2Record* r = static_cast<obList2Record*>(record);
  if (r->second == nullptr) return r->next;
  // The link is either a head variable or the next field of the record in front, so one store
  // covers both cases and no search is needed.
  obList2Record** link = static_cast<obList2Record**>(r->second);
  *link = r->next;
  if (r->next != nullptr) r->next->second = link;
  r->next = nullptr;
  r->second = nullptr;
  return value;
}

// Compares addresses along the list. Null comes back both for the first record and for one that is
// not in the list.
void* obListPredecessor(void* record, void* list) {
  for (obListRecord* p = static_cast<obListRecord*>(list); p != nullptr; p = p->next)
    if (p->next == record) return p;
  return nullptr;
}

void* obListLast(void* list) {
  obListRecord* p = static_cast<obListRecord*>(list);
  if (p == nullptr) return nullptr;
  while (p->next != nullptr) p = p->next;
  return p;
}

int obListLength(void* list) {
  int n = 0;
  for (obListRecord* p = static_cast<obListRecord*>(list); p != nullptr; p = p->next) ++n;
  return n;
}

void obListFreeAll(void* list) {
  obListRecord* p = static_cast<obListRecord*>(list);
  while (p != nullptr) {
    // The link is read first because the record is gone after obMemFree.
    obListRecord* next = p->next;
    obMemFree(p);
    p = next;
  }
}

void obListForEach(void* list, obListFunc fn) {
  obListRecord* p = static_cast<obListRecord*>(list);
  while (p != nullptr) {
    // Saved before the call so that fn may free or relink the record it gets. It must not free the
    // following one, which is already held here.
    obListRecord* next = p->next;
    fn(p);
    p = next;
  }
}

// Returns the head to use from now on: the second record when the first is removed, else the old
// head, even if the record was not found. The removed record keeps its own next link.
void* obListRemove(void* record, void* list) {
  obListRecord* r = static_cast<obListRecord*>(record);
  if (list == record) return r->next;
  if (obListRecord* pred = static_cast<obListRecord*>(obListPredecessor(record, list)))
    pred->next = r->next;
  return list;
}

// Only a negative compare result puts a ahead of b, so records that compare equal end up in
// reverse order. The caller must replace its head with the result.
void* obListSort(void* list, obListCompare compare) {
  return mergeSort(static_cast<obListRecord*>(list), recNext,
                   [compare](obListRecord* a, obListRecord* b) { return compare(a, b) < 0; });
}

void* obList2Sort(void* list, obListCompare compare) {
  // The records go through the sort as obListRecord, so next must lie at the same place in both
  // record types. The sort leaves second stale, and the loop below sets it again.
  obList2Record* head = static_cast<obList2Record*>(obListSort(list, compare));
  obList2Record* prev = nullptr;
  for (obList2Record* p = head; p != nullptr; p = p->next) {
    p->second = prev;
    prev = p;
  }
  return head;
}

// ---- dynamic lists ----

obDlistList* obDlistNew() {
  obDlistList* l;
  if (spareHeaders != nullptr && spareHeaders->count > 0) {
    obDlistCell* c = spareHeaders->head.next;
    l = static_cast<obDlistList*>(c->value);
    // Cell and header leave the pool before ensureSpareCells, which may allocate; a purge at that
    // point would free whatever is still in the pool.
    unlink(spareHeaders, c);
    ensureSpareCells();
    c->value = nullptr;
    linkAfter(spareCells, &spareCells->head, c);
  } else {
    l = newHeader();
  }
  // A reused header still carries its old links, count and flags, so both paths need this.
  initList(l);
  return l;
}

void obDlistPrepend(obDlistList* l, void* value) {
  obDlistCell* c = newCell(value);
  linkAfter(l, &l->head, c);
  l->cursor = c;
}

// The cursor ends on the new cell, so a forward step right after filling a list finds nothing.
// Call obDlistFirst, or set the cursor to null, before walking it.
void obDlistAppend(obDlistList* l, void* value) {
  obDlistCell* c = newCell(value);
  linkAfter(l, l->tail.prev, c);
  l->cursor = c;
}

// An empty list stays empty and the value is not stored. Without a position the value goes to the
// front; with the cursor on the tail sentinel, as after removing the last cell in a backward walk,
// it goes to the end.
void obDlistInsertBefore(obDlistList* l, void* value) {
  if (l->count == 0) return;
  obDlistCell* at = l->cursor;
  obDlistCell* before;
  if (at == nullptr || at == &l->head)
    before = &l->head;
  else
    before = at->prev;
  obDlistCell* c = newCell(value);
  linkAfter(l, before, c);
  l->cursor = c;
}

// Mirrors obDlistInsertBefore: no position or the tail sentinel means the end, while the head
// sentinel means the front. An empty list is again left alone.
void obDlistInsertAfter(obDlistList* l, void* value) {
  if (l->count == 0) return;
  obDlistCell* at = l->cursor;
  obDlistCell* before;
  if (at == nullptr || at == &l->tail)
    before = l->tail.prev;
  else
    before = at;
  obDlistCell* c = newCell(value);
  linkAfter(l, before, c);
  l->cursor = c;
}

void* obDlistFirst(obDlistList* l) {
  if (l->count == 0) return nullptr;
  l->cursor = l->head.next;
  return l->cursor->value;
}

void* obDlistLast(obDlistList* l) {
  if (l->count == 0) return nullptr;
  l->cursor = l->tail.prev;
  return l->cursor->value;
}

// Sets the direction even when no move follows, as detach relies on it. At the end the cursor
// stays on the last cell, so further calls keep returning null.
obDlistCell* obDlistNextCell(obDlistList* l) {
  l->flags |= OB_DLIST_FORWARD;
  if (l->count == 0) return nullptr;
  obDlistCell* from = l->cursor != nullptr ? l->cursor : &l->head;
  obDlistCell* c = from->next;
  // The null test covers a cursor on the tail sentinel, which has no next.
  if (c == nullptr || c == &l->tail) return nullptr;
  l->cursor = c;
  return c;
}

obDlistCell* obDlistPrevCell(obDlistList* l) {
  l->flags &= ~OB_DLIST_FORWARD;
  if (l->count == 0) return nullptr;
  obDlistCell* from = l->cursor != nullptr ? l->cursor : &l->tail;
  obDlistCell* c = from->prev;
  if (c == nullptr || c == &l->head) return nullptr;
  l->cursor = c;
  return c;
}

// A stored null value looks the same as the end of the list here; obDlistNextCell tells them
// apart.
void* obDlistNext(obDlistList* l) {
  obDlistCell* c = obDlistNextCell(l);
  return c != nullptr ? c->value : nullptr;
}

void* obDlistPrev(obDlistList* l) {
  obDlistCell* c = obDlistPrevCell(l);
  return c != nullptr ? c->value : nullptr;
}

int obDlistAtFirst(obDlistList* l) { return l->count != 0 && l->cursor == l->head.next; }

int obDlistAtLast(obDlistList* l) { return l->count != 0 && l->cursor == l->tail.prev; }

obDlistCell* obDlistCurrent(obDlistList* l) { return cursorCell(l); }

void* obDlistCurrentValue(obDlistList* l) {
  obDlistCell* c = cursorCell(l);
  return c != nullptr ? c->value : nullptr;
}

// The cell must belong to l, as nothing checks it. Null clears the position.
void obDlistSetCurrent(obDlistList* l, obDlistCell* cell) { l->cursor = cell; }

// Finds the first cell holding this very pointer. The cursor moves on a hit and stays where it was
// on a miss.
int obDlistFind(obDlistList* l, void* value) {
  for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) {
    if (c->value == value) {
      l->cursor = c;
      return 1;
    }
  }
  return 0;
}

int obDlistFindWith(obDlistList* l, void* key, obDlistMatch match) {
  for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) {
    if (match(key, c->value)) {
      l->cursor = c;
      return 1;
    }
  }
  return 0;
}

unsigned obDlistCount(obDlistList* l) { return l->count; }

int obDlistIsEmpty(obDlistList* l) { return l->count == 0; }

// A zero result from fn stops the walk and is passed on as 0; an empty list gives 1. Since next is
// read beforehand, fn may remove the cell being visited but not the one after it.
int obDlistForEach(obDlistList* l, obDlistVisit fn, void* a) {
  for (obDlistCell* c = l->head.next; c != &l->tail;) {
    obDlistCell* next = c->next;
    if (fn(c->value, a) == 0) return 0;
    c = next;
  }
  return 1;
}

int obDlistForEachBack(obDlistList* l, obDlistVisit fn, void* a) {
  for (obDlistCell* c = l->tail.prev; c != &l->head;) {
    obDlistCell* prev = c->prev;
    if (fn(c->value, a) == 0) return 0;
    c = prev;
  }
  return 1;
}

int obDlistForEach2(obDlistList* l, obDlistVisit2 fn, void* a, void* b) {
  for (obDlistCell* c = l->head.next; c != &l->tail;) {
    obDlistCell* next = c->next;
    if (fn(c->value, a, b) == 0) return 0;
    c = next;
  }
  return 1;
}

int obDlistForEach3(obDlistList* l, obDlistVisit3 fn, void* a, void* b, void* c3) {
  for (obDlistCell* c = l->head.next; c != &l->tail;) {
    obDlistCell* next = c->next;
    if (fn(c->value, a, b, c3) == 0) return 0;
    c = next;
  }
  return 1;
}

void* obDlistRemoveFirst(obDlistList* l) {
  if (l->count == 0) return nullptr;
  obDlistCell* c = l->head.next;
  void* value = c->value;
  removeCell(l, c);
  return value;
}

void* obDlistRemoveLast(obDlistList* l) {
  if (l->count == 0) return nullptr;
  obDlistCell* c = l->tail.prev;
  void* value = c->value;
  removeCell(l, c);
  return value;
}

// Removes the first match and leaves later duplicates in place.
int obDlistRemove(obDlistList* l, void* value) {
  for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) {
    if (c->value == value) {
      removeCell(l, c);
      return 1;
    }
  }
  return 0;
}

void obDlistRemoveCurrent(obDlistList* l) {
  if (obDlistCell* c = cursorCell(l)) removeCell(l, c);
}

void obDlistCurrentToFront(obDlistList* l) {
  obDlistCell* c = cursorCell(l);
  if (c == nullptr || c == l->head.next) return;
  // Uses unlink rather than detach so that the cursor stays on the cell while it moves.
  unlink(l, c);
  linkAfter(l, &l->head, c);
}

// The cell itself changes lists, so nothing is allocated and pointers to it stay valid. The source
// cursor is adjusted by detach; the target cursor is left alone.
void obDlistMoveFirstToFront(obDlistList* source, obDlistList* target) {
  if (source->count == 0) return;
  obDlistCell* c = source->head.next;
  detach(source, c);
  linkAfter(target, &target->head, c);
}

void obDlistMoveFirstToBack(obDlistList* source, obDlistList* target) {
  if (source->count == 0) return;
  obDlistCell* c = source->head.next;
  detach(source, c);
  linkAfter(target, target->tail.prev, c);
}

void obDlistMoveLastToBack(obDlistList* source, obDlistList* target) {
  if (source->count == 0) return;
  obDlistCell* c = source->tail.prev;
  detach(source, c);
  linkAfter(target, target->tail.prev, c);
}

void obDlistAppendList(obDlistList* target, obDlistList* source) {
  // Joining a list to itself would tie its last cell back to its first and lose the end.
  if (source == target) return;
  if (source->count != 0) {
    obDlistCell* first = source->head.next;
    obDlistCell* last = source->tail.prev;
    // For an empty target this is its head sentinel, so the links below need no special case.
    obDlistCell* end = target->tail.prev;
    end->next = first;
    first->prev = end;
    last->next = &target->tail;
    target->tail.prev = last;
    target->count += source->count;
    source->head.next = &source->tail;
    source->tail.prev = &source->head;
    source->count = 0;
  }
  source->cursor = nullptr;
}

// Sorts by relinking cells, not by moving values, so the cursor stays on its cell even if that
// cell's position changes. The compare function must not use this list, whose links are incomplete
// meanwhile.
void obDlistSort(obDlistList* l, obDlistCompare compare) {
  if (l->count < 2) return;
  l->tail.prev->next = nullptr;  // a plain chain for the sort
  obDlistCell* first = mergeSort(
      l->head.next, [](obDlistCell* c) -> obDlistCell*& { return c->next; },
      [compare](obDlistCell* a, obDlistCell* b) { return compare(a->value, b->value) < 0; });
  obDlistCell* prev = &l->head;
  l->head.next = first;
  // mergeSort maintains next alone, so the prev links and the tail sentinel are joined up again
  // here.
  for (obDlistCell* c = first; c != nullptr; c = c->next) {
    c->prev = prev;
    prev = c;
  }
  prev->next = &l->tail;
  l->tail.prev = prev;
}

// A caller's array needs count + 1 slots, the extra one for the closing null: 3 values take 4
// slots. An array made here comes from obMemMalloc and is the caller's to free.
void** obDlistArray(obDlistList* l, void** array) {
  if (array == nullptr)
    array = static_cast<void**>(obMemMalloc((l->count + 1) * sizeof(void*), "obDlistArray"));
  unsigned n = 0;
  for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) array[n++] = c->value;
  array[n] = nullptr;
  return array;
}

// Stops at the first null entry, so an array holding null values is read only up to there. A given
// list is extended, not replaced.
obDlistList* obDlistFromArray(void** array, obDlistList* l) {
  if (l == nullptr) l = obDlistNew();
  for (void** p = array; p != nullptr && *p != nullptr; ++p) obDlistAppend(l, *p);
  return l;
}

obDlistList* obDlistMap(obDlistList* l, obDlistMapFunc fn) {
  obDlistList* out = obDlistNew();
  for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) {
    // Lets fn ask the list for its current cell. As c->next is read after the call, fn must not
    // remove that cell.
    l->cursor = c;
    obDlistAppend(out, fn(c->value));
  }
  return out;
}

// Recycles the cells and keeps the header usable. What the values point to is not freed.
void obDlistClear(obDlistList* l) {
  if (l->count != 0) {
    ensureSpareCells();
    for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) c->value = nullptr;
    spliceFront(l, spareCells);
  }
  l->cursor = nullptr;
}

// With both pools empty, the first freed list becomes the spare-cell list, the second the
// spare-header list, and the third is stored as a value in the latter. The caller must not use l
// again.
void obDlistFree(obDlistList* l) {
  if (l == nullptr) return;
  if (spareCells == nullptr) {  // the first freed list becomes the spare-cell list
    spareCells = l;
    l->cursor = nullptr;
    if (!purgeRegistered) {
      purgeRegistered = true;
      obPurgeAdd(obDlistPoolRelease);
    }
    return;
  }
  spliceFront(l, spareCells);
  if (spareHeaders == nullptr) {
    initList(l);
    spareHeaders = l;
  } else {
    obDlistCell* c = newCell(l);
    if (spareHeaders == nullptr) {  // released by a purge while the cell was made
      initList(l);
      spareHeaders = l;
      ensureSpareCells();
      linkAfter(spareCells, &spareCells->head, c);
      return;
    }
    linkAfter(spareHeaders, &spareHeaders->head, c);
  }
}

// Every value is passed to fn before the cells are recycled; fn must not change the list during
// the walk.
void obDlistFreeWith(obDlistList* l, obDlistFreeFunc fn, void* a) {
  if (l == nullptr) return;
  for (obDlistCell* c = l->head.next; c != &l->tail; c = c->next) fn(c->value, a);
  obDlistFree(l);
}

// Gives both pools back, including the headers held as values. The pointers are reset to null so
// that later calls build new pools, which lets this run during a purge in mid-program.
void obDlistPoolRelease() {
  if (spareCells != nullptr) {
    obDlistCell* c = spareCells->head.next;
    while (c != &spareCells->tail) {
      obDlistCell* next = c->next;
      obMemFlFree(c, sizeof(obDlistCell));
      c = next;
    }
    obMemFlFree(spareCells, sizeof(obDlistList));
    spareCells = nullptr;
  }
  if (spareHeaders != nullptr) {
    obDlistCell* c = spareHeaders->head.next;
    while (c != &spareHeaders->tail) {
      obDlistCell* next = c->next;
      obMemFlFree(c->value, sizeof(obDlistList));
      obMemFlFree(c, sizeof(obDlistCell));
      c = next;
    }
    obMemFlFree(spareHeaders, sizeof(obDlistList));
    spareHeaders = nullptr;
  }
}
