/*
 * Tests two kinds of list. The first links the caller's own records through their leading words,
 * so the tests build records, chain them and read the order back as a string of names. The second
 * keeps values in cells of its own and has a cursor with a direction, which inserting, finding,
 * stepping and removing all use or move. Its freed headers and cells go to spare pools shared by
 * the whole program, so the pool test has to empty them first.
 */
#include "ob/oblist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ob/obmem.h"

namespace {

void* V(std::intptr_t n) { return reinterpret_cast<void*>(n); }
std::intptr_t N(void* v) { return reinterpret_cast<std::intptr_t>(v); }

// The list functions know a record only by its first words: next must come first, and second must
// follow it for the two-word lists. Moving either member would make them write over other data.
struct Rec {
  Rec* next;
  void* second;
  int key;
  char name;
};

// Sorts ascending; the subtraction cannot overflow with the small keys used here.
int byKey(const void* a, const void* b) {
  return static_cast<const Rec*>(a)->key - static_cast<const Rec*>(b)->key;
}

std::string names(void* list) {
  std::string s;
  for (Rec* r = static_cast<Rec*>(list); r != nullptr; r = r->next) s += r->name;
  return s;
}

// Builds a list in the given order from the records.
void* chain(std::vector<Rec>& recs) {
  void* head = nullptr;
  // Pushing puts a record in front, so going through the vector backwards leaves the list in
  // vector order. The list points into the vector, which must not be resized or destroyed while
  // the list is in use.
  for (auto it = recs.rbegin(); it != recs.rend(); ++it) obListPush(&*it, &head, nullptr);
  return head;
}

TEST(ObList, PushCutRemove) {
  std::vector<Rec> recs(3);
  for (int i = 0; i < 3; ++i) recs[i].name = static_cast<char>('a' + i);
  void* head = chain(recs);
  EXPECT_EQ(names(head), "abc");
  EXPECT_EQ(obListLength(head), 3);
  EXPECT_EQ(obListLast(head), &recs[2]);
  EXPECT_EQ(obListPredecessor(&recs[2], head), &recs[1]);
  EXPECT_EQ(obListPredecessor(&recs[0], head), nullptr);
  EXPECT_EQ(obListLength(nullptr), 0);
  EXPECT_EQ(obListLast(nullptr), nullptr);

  // Removal returns the head to use from now on; it changes when the first record is the one
  // removed, as two lines below.
  head = obListRemove(&recs[1], head);
  EXPECT_EQ(names(head), "ac");
  head = obListRemove(&recs[0], head);
  EXPECT_EQ(head, &recs[2]);

  Rec x{}, y{};
  EXPECT_EQ(obListPush(&x, nullptr, &y), &x);  // without a head: returns the record
  EXPECT_EQ(x.next, &y);
  void* out = nullptr;
  // Cuts the list after x. With an out pointer the rest is stored there and the second argument is
  // handed back; with null, as below, the rest itself is the result.
  EXPECT_EQ(obListCut(&x, V(9), &out), V(9));
  EXPECT_EQ(out, &y);
  EXPECT_EQ(x.next, nullptr);
  x.next = &y;
  EXPECT_EQ(obListCut(&x, V(9), nullptr), &y);
}

TEST(ObList, TwoWordPushAndUnlink) {
  Rec a{}, b{}, c{};
  a.name = 'a';
  b.name = 'b';
  c.name = 'c';
  void* head = nullptr;
  obList2Push(&c, &head, nullptr);
  obList2Push(&b, &head, nullptr);
  obList2Push(&a, &head, nullptr);
  EXPECT_EQ(names(head), "abc");
  // The second word holds the address of the pointer that leads to the record: the head variable
  // for the first one, the predecessor's next field for the others. This is why a record can be
  // unlinked without naming its list, and why the head variable must stay where it is.
  EXPECT_EQ(a.second, &head);
  EXPECT_EQ(b.second, &a.next);
  EXPECT_EQ(obList2Unlink(&b, V(7)), V(7));
  EXPECT_EQ(names(head), "ac");
  EXPECT_EQ(c.second, &a.next);
  // Unlinking the first record writes through that address into head itself.
  EXPECT_EQ(obList2Unlink(&a, V(7)), V(7));
  EXPECT_EQ(head, &c);
  EXPECT_EQ(c.second, &head);
  Rec lone{};
  lone.next = &a;
  EXPECT_EQ(obList2Unlink(&lone, V(7)), &a);  // no link: the old next
}

TEST(ObList, MergeSortTieRule) {
  // On equal keys the head of the second half is taken first.
  struct Case {
    // The third row shows the rule: the halves sort to b, a and d, c. On key 1 the second half
    // goes first, giving d then b, and on key 2 again, giving c then a.
    std::vector<std::pair<int, char>> input;
    std::string expected;
  } cases[] = {
      {{{1, 'a'}, {1, 'b'}}, "ba"},
      {{{1, 'a'}, {1, 'b'}, {1, 'c'}}, "cba"},
      {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}}, "dbca"},
      {{{3, 'a'}, {1, 'b'}, {2, 'c'}}, "bca"},
      {{{1, 'a'}}, "a"},
  };
  for (const Case& c : cases) {
    std::vector<Rec> recs(c.input.size());
    for (std::size_t i = 0; i < recs.size(); ++i) {
      recs[i].key = c.input[i].first;
      recs[i].name = c.input[i].second;
    }
    EXPECT_EQ(names(obListSort(chain(recs), byKey)), c.expected);
  }
  EXPECT_EQ(obListSort(nullptr, byKey), nullptr);

  std::vector<Rec> recs(3);
  int keys[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    recs[i].key = keys[i];
    recs[i].name = static_cast<char>('a' + i);
  }
  // The sort also sets the second words: null in the first record, the predecessor in the others.
  Rec* head = static_cast<Rec*>(obList2Sort(chain(recs), byKey));
  EXPECT_EQ(names(head), "bca");
  EXPECT_EQ(head->second, nullptr);
  EXPECT_EQ(head->next->second, head);
  EXPECT_EQ(head->next->next->second, head->next);
}

TEST(ObList, ForEachAndFreeAll) {
  void* head = nullptr;
  // The records come from the library's allocator because obListFreeAll releases them at the end.
  for (int i = 0; i < 3; ++i) obListPush(obMemCalloc(1, sizeof(Rec), "test rec"), &head, nullptr);
  static int calls;
  calls = 0;
  obListForEach(head, [](void* r) {
    ++calls;
    static_cast<Rec*>(r)->key = 1;
  });
  EXPECT_EQ(calls, 3);
  obListFreeAll(head);
}

// Reads the list from front to back into a vector; the callback returns 1 to be called for the
// next cell.
std::vector<std::intptr_t> values(obDlistList* l) {
  std::vector<std::intptr_t> v;
  obDlistForEach(
      l, [](void* value, void* out) {
        static_cast<std::vector<std::intptr_t>*>(out)->push_back(N(value));
        return 1;
      },
      &v);
  return v;
}

// Builds a list by appending, so the order is that of the arguments; the caller frees it.
obDlistList* listOf(std::initializer_list<std::intptr_t> vs) {
  obDlistList* l = obDlistNew();
  for (auto v : vs) obDlistAppend(l, V(v));
  return l;
}

TEST(ObDlist, CursorMoves) {
  obDlistList* l = obDlistNew();
  EXPECT_EQ(l->flags & OB_DLIST_FORWARD, OB_DLIST_FORWARD);
  EXPECT_EQ(obDlistFirst(l), nullptr);
  EXPECT_EQ(obDlistNext(l), nullptr);
  // Both inserts work relative to the cursor, and an empty list has no cursor cell.
  obDlistInsertBefore(l, V(1));  // nothing on an empty list
  obDlistInsertAfter(l, V(1));
  EXPECT_EQ(obDlistCount(l), 0u);
  EXPECT_EQ(obDlistIsEmpty(l), 1);

  obDlistAppend(l, V(2));
  obDlistPrepend(l, V(1));
  obDlistAppend(l, V(4));
  // An added cell becomes the current one. The cursor is therefore on 4 when 3 is inserted before
  // it, and moves on to 3.
  EXPECT_EQ(N(obDlistCurrentValue(l)), 4);
  obDlistInsertBefore(l, V(3));
  EXPECT_EQ(N(obDlistCurrentValue(l)), 3);
  EXPECT_EQ(values(l), (std::vector<std::intptr_t>{1, 2, 3, 4}));

  EXPECT_EQ(N(obDlistLast(l)), 4);
  EXPECT_EQ(obDlistAtLast(l), 1);
  EXPECT_EQ(obDlistNext(l), nullptr);  // at the end: 0, the cursor stays
  EXPECT_EQ(N(obDlistCurrentValue(l)), 4);
  EXPECT_EQ(N(obDlistPrev(l)), 3);
  // Stepping back also turns the direction flag, which later decides where a removal leaves the
  // cursor.
  EXPECT_EQ(l->flags & OB_DLIST_FORWARD, 0u);
  EXPECT_EQ(N(obDlistFirst(l)), 1);
  EXPECT_EQ(obDlistAtFirst(l), 1);
  EXPECT_EQ(obDlistPrev(l), nullptr);
  EXPECT_EQ(N(obDlistCurrentValue(l)), 1);

  EXPECT_EQ(obDlistFind(l, V(3)), 1);
  EXPECT_EQ(N(obDlistCurrentValue(l)), 3);
  EXPECT_EQ(obDlistFind(l, V(9)), 0);
  // The function receives the key first and the cell's value second; the first value greater than
  // 2 is 3.
  EXPECT_EQ(obDlistFindWith(l, V(2), [](void* key, void* v) -> int { return N(v) > N(key); }), 1);
  EXPECT_EQ(N(obDlistCurrentValue(l)), 3);
  obDlistCurrentToFront(l);
  EXPECT_EQ(values(l), (std::vector<std::intptr_t>{3, 1, 2, 4}));
  EXPECT_EQ(obDlistAtFirst(l), 1);
  obDlistFree(l);
}

TEST(ObDlist, RemovingTheCursorCellDuringIteration) {
  // Forward: every remaining cell is visited exactly once.
  obDlistList* l = listOf({1, 2, 3, 4, 5, 6});
  std::vector<std::intptr_t> seen;
  // Removing the current cell must leave the cursor so that the next step in the same direction
  // gives the neighbour. Here 1 is removed and obDlistNext still returns 2, neither skipping nor
  // repeating it.
  for (void* v = obDlistFirst(l); v != nullptr; v = obDlistNext(l)) {
    seen.push_back(N(v));
    if (N(v) % 2 == 1) obDlistRemoveCurrent(l);
  }
  EXPECT_EQ(seen, (std::vector<std::intptr_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(values(l), (std::vector<std::intptr_t>{2, 4, 6}));

  // Backward.
  obDlistAppend(l, V(8));
  seen.clear();
  obDlistLast(l);
  // The direction is set by hand because the first removal comes before any backward step.
  l->flags &= ~OB_DLIST_FORWARD;
  for (void* v = obDlistCurrentValue(l); v != nullptr; v = obDlistPrev(l)) {
    seen.push_back(N(v));
    obDlistRemoveCurrent(l);
  }
  EXPECT_EQ(seen, (std::vector<std::intptr_t>{8, 6, 4, 2}));
  EXPECT_EQ(obDlistCount(l), 0u);
  obDlistRemoveCurrent(l);  // nothing on an empty list
  obDlistFree(l);
}

TEST(ObDlist, RemoveAndMove) {
  obDlistList* a = listOf({1, 2, 3, 4});
  obDlistList* b = listOf({9});
  EXPECT_EQ(N(obDlistRemoveFirst(a)), 1);
  EXPECT_EQ(N(obDlistRemoveLast(a)), 4);
  EXPECT_EQ(obDlistRemove(a, V(7)), 0);
  EXPECT_EQ(obDlistRemove(a, V(3)), 1);
  EXPECT_EQ(values(a), (std::vector<std::intptr_t>{2}));
  obDlistAppend(a, V(5));
  // The source is the first argument: a holds 2 and 5, so 2 goes in front of 9 and 5 behind it.
  obDlistMoveFirstToFront(a, b);
  obDlistMoveLastToBack(a, b);
  EXPECT_EQ(values(b), (std::vector<std::intptr_t>{2, 9, 5}));
  EXPECT_EQ(obDlistCount(a), 0u);
  obDlistMoveFirstToBack(b, a);
  EXPECT_EQ(values(a), (std::vector<std::intptr_t>{2}));
  // The cells of b move to the end of a, leaving b empty and without a current cell, but still a
  // list to be freed.
  obDlistAppendList(a, b);
  EXPECT_EQ(values(a), (std::vector<std::intptr_t>{2, 9, 5}));
  EXPECT_EQ(obDlistCount(a), 3u);
  EXPECT_EQ(obDlistCount(b), 0u);
  EXPECT_EQ(obDlistCurrent(b), nullptr);
  EXPECT_EQ(obDlistRemoveFirst(b), nullptr);
  obDlistFree(a);
  obDlistFree(b);
}

TEST(ObDlist, SortArrayMap) {
  obDlistList* l = listOf({3, 1, 2});
  obDlistSort(l, [](void* a, void* b) { return static_cast<int>(N(a) - N(b)); });
  // With no array given, one is allocated and closed with a null; obDlistFromArray below is given
  // no count, so it depends on that null to find the end.
  void** arr = obDlistArray(l, nullptr);
  EXPECT_EQ(N(arr[0]), 1);
  EXPECT_EQ(N(arr[1]), 2);
  EXPECT_EQ(N(arr[2]), 3);
  EXPECT_EQ(arr[3], nullptr);
  EXPECT_EQ(N(obDlistLast(l)), 3);
  EXPECT_EQ(N(obDlistPrev(l)), 2);  // previous links rebuilt

  obDlistList* copy = obDlistFromArray(arr, nullptr);
  EXPECT_EQ(values(copy), (std::vector<std::intptr_t>{1, 2, 3}));
  obMemFree(arr);
  obDlistList* doubled = obDlistMap(copy, [](void* v) { return V(N(v) * 2); });
  EXPECT_EQ(values(doubled), (std::vector<std::intptr_t>{2, 4, 6}));
  EXPECT_EQ(N(obDlistCurrentValue(copy)), 3);  // the source's cursor went through it

  std::vector<std::intptr_t> back;
  // Returning 0 ends the walk, but only after 4 has been recorded, so 2 is never reached.
  obDlistForEachBack(
      doubled, [](void* v, void* out) -> int {
        static_cast<std::vector<std::intptr_t>*>(out)->push_back(N(v));
        return N(v) != 4;
      },
      &back);
  EXPECT_EQ(back, (std::vector<std::intptr_t>{6, 4}));

  static std::intptr_t sum;
  sum = 0;
  // The function runs once per value with the extra argument: 2 + 4 + 6 plus three times 100 makes
  // 312.
  obDlistFreeWith(doubled, [](void* v, void* a) { sum += N(v) + N(a); }, V(100));
  EXPECT_EQ(sum, 312);
  obDlistClear(l);
  EXPECT_EQ(obDlistCount(l), 0u);
  obDlistFree(l);
  obDlistFree(copy);
}

TEST(ObDlist, SparePools) {
  // The pools outlive each test, so lists freed earlier would change which headers come back here.
  obDlistPoolRelease();  // start from empty pools
  obDlistList* first = listOf({1, 2});
  obDlistFree(first);    // becomes the spare-cell pool
  obDlistList* second = obDlistNew();
  EXPECT_NE(second, first);
  obDlistAppend(second, V(5));  // a spare cell is reused
  obDlistFree(second);          // becomes the spare-header pool, still empty
  obDlistList* third = obDlistNew();
  EXPECT_NE(third, second);
  obDlistFree(third);           // the first header held by the pool
  obDlistList* fourth = obDlistNew();
  EXPECT_EQ(fourth, third);
  // A reused header must look new: no cells and the forward direction set.
  EXPECT_EQ(obDlistCount(fourth), 0u);
  EXPECT_EQ(fourth->flags & OB_DLIST_FORWARD, OB_DLIST_FORWARD);
  obDlistFree(fourth);
  obDlistPoolRelease();
  obDlistPoolRelease();  // twice is harmless
}

}  // namespace
