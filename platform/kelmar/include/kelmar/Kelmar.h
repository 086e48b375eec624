#pragma once
// Client library of the design database.
//
// The netlisters read a design through these classes: a connection (CDBPI)
// opens a database, a snapshot (ISnapshot) holds its blocks, and blocks hold
// components, pins, ports, nets, buses and groups. Designs are kept in a JSON
// design file (docs/design-database.md).
//
// Conventions shared by every class:
// - Every query returns a Result whose truth value means success. A failed
//   query leaves its out-arguments empty (an empty text, an empty Index, an
//   invalid container, a cursor at its end, an empty list, 0).
// - Handles (IBlock, IComp, ...) are small values that keep the loaded design
//   alive; they stay usable after CloseCDB (except the snapshot's own
//   queries, which then raise ComError). A default handle is invalid and
//   every query on it fails with "object is not valid".
// - ContainerT<T> holds one handle (and is one); IteratorT<T> is a cursor over handles
//   (copyable, postfix and prefix ++, at its end when the current object is
//   not valid); ListT<T> is a list of plain values with its own Iterator.
// - Every iteration returns objects in the order of the design file; nothing
//   is sorted.
// - Texts are compared exactly unless search parameters (ESearchParams) say
//   otherwise.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Kelmar {

namespace detail {
struct Snap;
struct ObjRec;
struct BlockRec;
struct CompRec;
struct TerminalRec;
struct PinRec;
struct PortRec;
struct NetRec;
struct BusRec;
struct GroupRec;
struct ConfigRec;
struct PathRec;
struct SkdNetRec;
struct DefRec;
}  // namespace detail

// ---------------------------------------------------------------------------
// Enumerations. Each is used as a number and, in a BitContainerT, as a set in
// which the enumerator value k is bit k (bit k of word k / 32).

// Search parameters of name look-ups (ISnapshot::FindBlock, String::Compare,
// the attribute look-ups that take them). A set of search parameters acts as
// the OR of its enumerator values, read as these flags:
//   1  SP_IGNORE_CASE     letters compare without regard to case
//   2  SP_WILDCARD        the searched text is a pattern: '*' any run of
//                         characters, '?' any one character
//   4  SP_IGNORE_LIBRARY  a name of the form "(library)_name" also matches
//                         under "name" alone
// An empty set, or 0, is the exact, case-sensitive comparison of whole names.
enum ESearchParams : int {
  SP_EXACT = 0,
  SP_IGNORE_CASE = 1,
  SP_WILDCARD = 2,
  SP_IGNORE_CASE_WILDCARD = 3,
  SP_IGNORE_LIBRARY = 4,
  SP_IGNORE_CASE_LIBRARY = 5,
  SP_WILDCARD_LIBRARY = 6,
  SP_ALL = 7,
};

// Kinds of attributes. Greater kinds win where two attributes of one name
// compete (GetAttribute with AT_ANY).
enum EAttributeType : int {
  AT_ANY = 0,         // as a filter: every kind
  AT_DEFINITION = 1,  // inherited from the symbol or block definition (a default)
  AT_INSTANCE = 2,    // set on this object itself (the default in design files)
  AT_OCCURRENCE = 3,  // set for one occurrence in the hierarchy (annotated)
};

// Types of components (a component's types form a set).
enum ECompType : int {
  CT_ANY = 0,         // as a filter: every component
  CT_LEAF = 1,        // a primitive: written as an element
  CT_BLOCK = 2,       // an instance of a block: has a child block
  CT_GLOBAL = 3,      // a global-signal symbol (power, ground)
  CT_GRAPHIC = 4,     // a drawing-only symbol (title block, note)
  CT_CONNECTOR = 5,   // an off-page or on-page connector
  CT_PORT = 14,       // stands for a port of its block (IComp::GetAssociatedPort)
  CT_NOCONNECT = 20,  // a no-connect marker
};

// Types of blocks.
enum EBlockType : int {
  BT_NONE = 0,
  BT_SCHEMATIC = 1,   // drawn as a schematic
  BT_SYMBOL = 3,      // a symbol without a schematic
  BT_PRIMITIVE = 4,   // a library primitive
  BT_SKD = 8,         // drawn in the schematic editor: bus members come from the bus signal lists
  BT_EXTERNAL = 11,   // an imported or black-box block
};

// Types of pins and ports (a pin has one type; GetType into a BitContainerT
// gives the set holding it). The numbers are the port type numbers of the
// netlisters.
enum EPinType : int {
  PT_NONE = 0,
  PT_INPUT = 1,
  PT_OUTPUT = 2,
  PT_BIDIRECTIONAL = 3,
  PT_TRISTATE = 4,
  PT_OPENCOLLECTOR = 5,
  PT_OPENEMITTER = 6,
  PT_POWER = 7,
  PT_GROUND = 8,
  PT_ANALOG = 9,
  PT_BEHAVIORAL = 10,
  PT_ANY = 11,
  PT_DIGITAL = 12,
  PT_NOCONNECT = 13,
  PT_BUFFER = 14,
  PT_CESPIN = 15,
  PT_LINKAGE = 16,
  PT_TERMINAL = 17,
  PT_INQUANTITY = 18,
  PT_OUTQUANTITY = 19,
  PT_FORWARDPCB = 20,
};

// Types of nets (a set).
enum ENetType : int {
  NT_NONE = 0,
  NT_SIGNAL = 1,      // every net
  NT_GLOBAL = 2,      // a global net (INet::IsGlobal)
  NT_GROUND = 5,      // tied low
  NT_POWER = 6,       // tied high
  NT_REFERENCE = 7,   // a reference (analog ground), tied low
};

// Types of groups.
enum EGroupType : int {
  GT_ANY = 0,         // as a filter: every group
  GT_DESIGN = 1,      // a design-wide grouping
  GT_SCHEMATIC = 2,   // a schematic drawing of a block: carries "$$Internal_ID";
                      // IBlockViewSkD opens a block's view through it
  GT_USER = 3,
};

// Object types: the 8-bit number of an Index (Index::GetType).
enum EObjectType : int {
  OT_NONE = 0,
  OT_SNAPSHOT = 1,
  OT_BLOCK = 2,
  OT_COMP = 3,
  OT_PORT = 4,
  OT_NET = 5,
  OT_BUS = 6,
  OT_GROUP = 7,
  OT_CONFIG = 8,
  OT_PATH = 9,
  OT_PIN = 10,
  OT_DEFINITION = 11,  // the definition shared by the instances of a symbol or block
  OT_NET_OCCURRENCE = 12,  // reserved: a net seen through a configuration path
  OT_NET_SKD = 13,     // a net as drawn in one schematic view
};

// Texts for the enumerators above as design files spell them (lower case),
// and back. ...FromText gives -1 for an unknown text.
const char* PinTypeName(EPinType type);
int PinTypeFromText(std::string_view text);

// ---------------------------------------------------------------------------
// Text of the database. Converts to a C string like the system's own string
// class; compares exactly with ==, or by search parameters with Compare.
class String {
 public:
  String() = default;
  String(const char* text) : m_text(text ? text : "") {}
  String(std::string text) : m_text(std::move(text)) {}
  String(std::string_view text) : m_text(text) {}

  operator const char*() const { return m_text.c_str(); }
  const char* c_str() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  std::size_t GetLength() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }

  // 0 when the texts match under the search parameters (this text is the
  // name, `other` the searched text or pattern); otherwise <0 or >0 as an
  // ordering (for patterns that do not match: 1).
  int Compare(const String& other, int searchParams = SP_EXACT) const;

  friend bool operator==(const String& a, const String& b) { return a.m_text == b.m_text; }
  friend bool operator==(const String& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator==(const char* a, const String& b) { return b == a; }
  friend bool operator==(const String& a, const std::string& b) { return a.m_text == b; }
  friend bool operator==(const std::string& a, const String& b) { return a == b.m_text; }
  friend bool operator!=(const String& a, const String& b) { return !(a == b); }
  friend bool operator!=(const String& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const String& b) { return !(b == a); }
  friend bool operator!=(const String& a, const std::string& b) { return !(a == b); }
  friend bool operator!=(const std::string& a, const String& b) { return !(b == a); }
  friend bool operator<(const String& a, const String& b) { return a.m_text < b.m_text; }
  friend std::ostream& operator<<(std::ostream& out, const String& s) { return out << s.m_text; }

 private:
  std::string m_text;
};

// ---------------------------------------------------------------------------
// Identity of an object: a 32-bit serial number and a second 32-bit word that
// holds a 24-bit number (low bits: the number of the block the object belongs
// to, 0 for objects outside blocks) and an 8-bit object type (high bits,
// EObjectType). Ordered by the first word, then the second. An Index of three
// zeros is empty.
class Index {
 public:
  constexpr Index() = default;
  // From the two words.
  constexpr Index(std::uint32_t first, std::uint32_t second) : m_first(first), m_second(second) {}
  // From the three numbers "first.number.type" (number cut to 24 bits, type to 8 bits).
  constexpr Index(std::uint32_t first, std::uint32_t number, std::uint32_t type)
      : m_first(first), m_second((number & 0xFFFFFFu) | ((type & 0xFFu) << 24)) {}

  constexpr std::uint32_t GetFirstWord() const { return m_first; }
  constexpr std::uint32_t GetSecondWord() const { return m_second; }
  constexpr std::uint32_t GetNumber() const { return m_second & 0xFFFFFFu; }
  constexpr std::uint32_t GetType() const { return m_second >> 24; }
  // The first word in the high half, the second in the low half.
  constexpr std::uint64_t GetValue64() const { return (std::uint64_t(m_first) << 32) | m_second; }
  constexpr bool IsEmpty() const { return m_first == 0 && m_second == 0; }
  constexpr void Empty() { m_first = 0; m_second = 0; }

  // "first.number.type" in unsigned decimal.
  std::string ToString() const;
  // Reads "a.b.c": three unsigned decimal numbers with any single non-digit
  // character between them, blanks allowed before each number and character;
  // false and an empty Index otherwise.
  static bool Parse(std::string_view text, Index& index);

  friend constexpr auto operator<=>(const Index& a, const Index& b) {
    return a.GetValue64() <=> b.GetValue64();
  }
  friend constexpr bool operator==(const Index& a, const Index& b) = default;

 private:
  std::uint32_t m_first = 0;
  std::uint32_t m_second = 0;
};

// ---------------------------------------------------------------------------
// Outcome of a query.
class Result {
 public:
  Result() = default;  // success
  static Result Failure(long code, std::string description);
  // A failure described by `before` + `subject` + `after`, where `before`
  // and `after` are string literals (or null): the text is joined only when
  // it is asked for, so a failed look-up that nobody reports costs no text.
  static Result Failure(long code, const char* before, std::string_view subject, const char* after);
  static Result Success() { return Result(); }

  operator bool() const { return m_code == 0; }
  bool operator!() const { return m_code != 0; }
  bool Succeeded() const { return m_code == 0; }
  bool Failed() const { return m_code != 0; }
  // 0 for success; otherwise one of the error codes below.
  long GetCode() const { return m_code; }
  // The description of the failure ("" for success). With `verbose` the code
  // is put in front ("error 0x80040002: ...").
  String GetDescription(bool verbose) const;

 private:
  long m_code = 0;
  std::string m_text;
  const char* m_before = nullptr;  // literals around m_text
  const char* m_after = nullptr;
};

// Error codes of failed results.
constexpr long E_KELMAR_INVALID = 0x80040001;   // object or argument not valid
constexpr long E_KELMAR_NOTFOUND = 0x80040002;  // no such object, attribute or name
constexpr long E_KELMAR_NOTOPEN = 0x80040003;   // the database is not open
constexpr long E_KELMAR_LOAD = 0x80040004;      // the design file cannot be read or is malformed
constexpr long E_KELMAR_ACCESS = 0x80040005;    // the request asks for something this database cannot do

// The exception that stands for a failed call of the original component
// interface (a COM error). Thrown only where a Part says a call raises one:
// a query made through a snapshot whose connection was closed (CloseCDB).
class ComError : public std::runtime_error {
 public:
  ComError(long code, const std::string& description)
      : std::runtime_error(description), m_code(code) {}
  long Error() const { return m_code; }
  String Description() const { return String(what()); }

 private:
  long m_code;
};

// ---------------------------------------------------------------------------
// Set of enumerators. Bit k of word k / 32 stands for the enumerator value k.
// The first 64 bits (every enumerator of this interface) are held in place,
// so that a set, asked for once per component, costs no allocation.
template <typename E>
class BitContainerT {
 public:
  BitContainerT() = default;
  // The set holding one enumerator (implicit, so an enumerator can be passed
  // where a set is expected).
  BitContainerT(E value) { Add(value); }
  BitContainerT(std::initializer_list<E> values) {
    for (E v : values) Add(v);
  }
  // The set whose first word is `word`.
  static BitContainerT FromWord(std::uint32_t word) {
    BitContainerT c;
    c.m_low = word;
    return c;
  }
  // The set of the enumerator values 0 to 63 whose bits `bits` has.
  static BitContainerT FromLowBits(std::uint64_t bits) {
    BitContainerT c;
    c.m_low = bits;
    return c;
  }

  void Add(E value) {
    const unsigned k = static_cast<unsigned>(value);
    if (k < kHeld) {
      m_low |= std::uint64_t(1) << k;
      return;
    }
    const std::size_t word = k / 32 - kHeld / 32;
    if (m_more.size() <= word) m_more.resize(word + 1, 0);
    m_more[word] |= std::uint32_t(1) << (k % 32);
  }
  void Remove(E value) {
    const unsigned k = static_cast<unsigned>(value);
    if (k < kHeld)
      m_low &= ~(std::uint64_t(1) << k);
    else if (const std::size_t word = k / 32 - kHeld / 32; word < m_more.size())
      m_more[word] &= ~(std::uint32_t(1) << (k % 32));
  }
  void Clear() {
    m_low = 0;
    m_more.clear();
  }
  bool Contains(E value) const { return Test(static_cast<unsigned>(value)); }
  // Bit k (the enumerator value k).
  bool Test(unsigned k) const { return (GetWord(k / 32) >> (k % 32)) & 1u; }
  // Word i of the set (0 beyond the last word).
  std::uint32_t GetWord(std::size_t i = 0) const {
    if (i < kHeld / 32) return static_cast<std::uint32_t>(m_low >> (32 * i));
    i -= kHeld / 32;
    return i < m_more.size() ? m_more[i] : 0;
  }
  bool IsEmpty() const {
    if (m_low) return false;
    for (auto w : m_more)
      if (w) return false;
    return true;
  }
  // The enumerators of the set, in increasing order.
  std::vector<E> GetList() const {
    std::vector<E> out;
    for (std::size_t i = 0; i < kHeld + m_more.size() * 32; ++i)
      if (Test(static_cast<unsigned>(i))) out.push_back(static_cast<E>(i));
    return out;
  }
  // True when the sets share an enumerator.
  bool Intersects(const BitContainerT& other) const {
    if (m_low & other.m_low) return true;
    for (std::size_t i = 0; i < m_more.size() && i < other.m_more.size(); ++i)
      if (m_more[i] & other.m_more[i]) return true;
    return false;
  }
  // The OR of the enumerator values of the set (how search parameters combine).
  int GetFlags() const {
    int flags = 0;
    for (E e : GetList()) flags |= static_cast<int>(e);
    return flags;
  }
  friend bool operator==(const BitContainerT& a, const BitContainerT& b) {
    if (a.m_low != b.m_low) return false;
    const std::size_t n = std::max(a.m_more.size(), b.m_more.size()) + kHeld / 32;
    for (std::size_t i = kHeld / 32; i < n; ++i)
      if (a.GetWord(i) != b.GetWord(i)) return false;
    return true;
  }

 private:
  static constexpr unsigned kHeld = 64;
  std::uint64_t m_low = 0;              // bits 0 to 63
  std::vector<std::uint32_t> m_more;    // words 2 and on, where a value needs them
};

// ---------------------------------------------------------------------------
// List of values with its own cursor.
template <typename T>
class ListT {
 public:
  class Iterator {
   public:
    Iterator() = default;
    Iterator(const ListT* list, std::size_t pos) : m_list(list), m_pos(pos) {}
    bool IsValid() const { return m_list && m_pos < m_list->m_items.size(); }
    explicit operator bool() const { return IsValid(); }
    // The current entry; past the end, an empty value.
    const T& operator*() const { return IsValid() ? m_list->m_items[m_pos] : ListT::Empty(); }
    const T* operator->() const { return &**this; }
    Iterator& operator++() {
      ++m_pos;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++m_pos;
      return old;
    }
    void Reset() { m_pos = 0; }

   private:
    const ListT* m_list = nullptr;
    std::size_t m_pos = 0;
  };

  ListT() = default;
  ListT(std::initializer_list<T> items) : m_items(items) {}

  // A cursor on the first entry; it must not outlive the list.
  Iterator GetIterator() const { return Iterator(this, 0); }
  std::size_t GetCount() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }
  void Add(T item) { m_items.push_back(std::move(item)); }
  void Clear() { m_items.clear(); }
  // Entry i; an empty value when there is none.
  const T& operator[](std::size_t i) const { return i < m_items.size() ? m_items[i] : Empty(); }
  const T& GetFirst() const { return (*this)[0]; }
  const std::vector<T>& GetItems() const { return m_items; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  static const T& Empty() {
    static const T empty{};
    return empty;
  }
  std::vector<T> m_items;
};

// An attribute of a block, component, pin, port, net, bus or group.
class Attribute {
 public:
  Attribute() = default;
  Attribute(String name, String value, EAttributeType type)
      : m_name(std::move(name)), m_value(std::move(value)), m_type(type) {}
  const String& GetName() const { return m_name; }
  const String& GetValue() const { return m_value; }
  EAttributeType GetType() const { return m_type; }

 private:
  String m_name;
  String m_value;
  EAttributeType m_type = AT_INSTANCE;
};
using ListAttribute = ListT<Attribute>;

// An attribute read in place: its name and value are views of the design's
// own texts, valid as long as any handle on the design is held.
struct AttributeView {
  std::string_view name;
  std::string_view value;
  EAttributeType type = AT_INSTANCE;
};

// An entry of a block list (ISnapshot::FindBlock, ISnapshot::GetListBlocks).
struct BlockInfo {
  Index index;
  String name;
  const Index& GetIndex() const { return index; }
  const String& GetName() const { return name; }
};

// A joint of a schematic net's segments: the object drawn at it (a pin,
// object type OT_PIN, or nothing).
struct ListSegmentsSkDJoint {
  Index object;
  const Index& GetObjectIndex() const { return object; }
};

// What a schematic view records for a net: its number in the view, its name
// as drawn, and the joints of its segments (one per pin the net reaches).
struct NetDataSkD {
  int number = 0;
  String name;
  ListT<ListSegmentsSkDJoint> joints;
};

// What a schematic view records for a component: its number in the view.
struct CompDataSkD {
  int number = 0;
};

// ---------------------------------------------------------------------------
// One handle. It is the handle itself as well (so it passes where a handle
// is expected, and (*it).Query() and (*it)->Query() both work); operator->
// always gives an object: an empty container is an invalid handle whose
// queries fail.
template <typename T>
class ContainerT : public T {
 public:
  ContainerT() = default;
  ContainerT(const T& object) : T(object) {}
  bool IsValid() const { return T::IsValid(); }
  explicit operator bool() const { return T::IsValid(); }
  T* operator->() { return this; }
  const T* operator->() const { return this; }
  T& operator*() { return *this; }
  const T& operator*() const { return *this; }
  T& Get() { return *this; }
  const T& Get() const { return *this; }
  void Release() { static_cast<T&>(*this) = T(); }
};

// Cursor over handles. Copies share the objects but move on their own.
// The database's own lists (the nets on a pin, the buses of a net, a block's
// nets, ...) are walked in place: the cursor keeps one handle and points it
// at the next record on each step, so a query makes no list of handles.
template <typename T>
class IteratorT {
 public:
  IteratorT() = default;
  explicit IteratorT(std::vector<T> items)
      : m_items(std::make_shared<const std::vector<T>>(std::move(items))) {}

  bool IsValid() const {
    if (m_recordAt) return m_pos < m_count;
    return m_items && m_pos < m_items->size() && (*m_items)[m_pos].IsValid();
  }
  explicit operator bool() const { return IsValid(); }
  // The current object (an invalid handle at the end).
  ContainerT<T> operator*() const {
    if (m_recordAt) return IsValid() ? ContainerT<T>(m_current) : ContainerT<T>();
    return IsValid() ? ContainerT<T>((*m_items)[m_pos]) : ContainerT<T>();
  }
  const T* operator->() const {
    if (m_recordAt) return &m_current;
    return IsValid() ? &(*m_items)[m_pos] : &Invalid();
  }
  operator ContainerT<T>() const { return **this; }
  IteratorT& operator++() {
    if (m_recordAt) {
      if (m_pos < m_count) {
        ++m_pos;
        Point();
      }
    } else if (m_items && m_pos < m_items->size()) {
      ++m_pos;
    }
    return *this;
  }
  IteratorT operator++(int) {
    IteratorT old = *this;
    ++*this;
    return old;
  }
  void Reset() {
    m_pos = 0;
    if (m_recordAt) Point();
  }
  // Objects from the current one to the end.
  std::size_t GetRemaining() const {
    if (m_recordAt) return m_count - m_pos;
    return m_items && m_pos < m_items->size() ? m_items->size() - m_pos : 0;
  }

 private:
  // The record of id `id` in an array of records.
  using RecordAt = const detail::ObjRec* (*)(const void* records, std::uint32_t id);

  static const T& Invalid() {
    static const T invalid;
    return invalid;
  }
  // Points the kept handle at the record at m_pos (at none past the end).
  void Point() {
    const detail::ObjRec* record = nullptr;
    if (m_pos < m_count) record = m_recordAt(m_records, m_ids ? m_ids[m_first + m_pos] : m_first + std::uint32_t(m_pos));
    m_current.m_obj = record;
  }

  std::shared_ptr<const std::vector<T>> m_items;
  std::size_t m_pos = 0;
  // A walk in place: `m_count` records from id list entry `m_first` of
  // `m_ids`, or, without an id list, the records `m_first` onwards. The kept
  // handle's snapshot keeps the records alive.
  T m_current;
  const void* m_records = nullptr;
  const std::uint32_t* m_ids = nullptr;
  std::uint32_t m_first = 0;
  std::uint32_t m_count = 0;
  RecordAt m_recordAt = nullptr;
  friend class Access;
};

class IBlock;
class IComp;
class IPin;
class IPort;
class INet;
class IBus;
class IGroup;
class IConfig;
class IPath;
class INetSkD;
class ISnapshot;
struct PortPin;

// ---------------------------------------------------------------------------
// Base of every handle.
class IObject {
 public:
  IObject() = default;
  virtual ~IObject() = default;
  bool IsValid() const { return m_obj != nullptr; }
  Result GetIndex(Index& index) const;
  // The object's place among its snapshot's objects of its kind (components,
  // pins, ports, nets, buses, groups), counted from 0 in the order of the
  // design file: dense, for callers that keep a table per object in an array.
  // 0xFFFFFFFF for an invalid handle or an object of another kind.
  std::uint32_t GetPosition() const;
  // The same value for every object of one snapshot: tells whether positions
  // of two objects count in the same arrays. Null for an invalid handle.
  const void* GetSnapshotKey() const { return m_snap.get(); }
  // The shared name operation: blocks, components (symbol name), pins, ports,
  // paths, groups and configurations have a name.
  virtual Result GetName(String& name) const;
  // Attributes without copies, for callers that read many of them: those of
  // a block, component, pin, port, net, bus or group (other objects have
  // none) as views, in the order of the design file. `views` is emptied
  // first; one vector reused for every object spares its allocations.
  Result GetAttributeViews(std::vector<AttributeView>& views) const;
  // The value GetAttribute(name, value, type) would give, as a view; empty
  // when the object has no such attribute (or an empty value).
  std::string_view FindAttributeValue(std::string_view name, EAttributeType type = AT_ANY) const;
  // Whether the object has the attribute (GetAttribute would succeed), with
  // `value` a view of its value (perhaps empty); `value` is emptied when not.
  bool LookUpAttribute(std::string_view name, std::string_view& value, EAttributeType type = AT_ANY) const;

 protected:
  IObject(std::shared_ptr<const detail::Snap> snap, const detail::ObjRec* obj)
      : m_snap(std::move(snap)), m_obj(obj) {}
  Result Check() const;  // fails for an invalid handle or a closed connection
  std::shared_ptr<const detail::Snap> m_snap;
  const detail::ObjRec* m_obj = nullptr;
  friend class Access;
  template <typename>
  friend class IteratorT;
};

class IBlock : public IObject {
 public:
  IBlock() = default;
  Result GetName(String& name) const override;
  Result GetType(BitContainerT<EBlockType>& type) const;
  // Components whose types meet `filter`; an empty filter, or one holding only
  // CT_ANY, gives every component.
  Result GetIterComps(const BitContainerT<ECompType>& filter, IteratorT<IComp>& iter) const;
  Result GetIterComps(IteratorT<IComp>& iter) const;
  // The components one at a time, without a list of handles (a walk over a
  // block of a million components): their number, whatever their types, and
  // the one at `position` (0 to GetCompCount() - 1, in the order of
  // GetIterComps) when its types meet `filter` as there; else `comp` is
  // left invalid.
  std::size_t GetCompCount() const;
  Result GetCompAt(std::size_t position, const BitContainerT<ECompType>& filter, ContainerT<IComp>& comp) const;
  Result GetIterNets(IteratorT<INet>& iter) const;
  Result GetIterBuses(IteratorT<IBus>& iter) const;
  Result GetIterPorts(IteratorT<IPort>& iter) const;
  // An object of this block by its Index.
  Result GetComp(const Index& index, ContainerT<IComp>& comp) const;
  Result GetNet(const Index& index, ContainerT<INet>& net) const;
  Result GetBus(const Index& index, ContainerT<IBus>& bus) const;
  Result GetPort(const Index& index, ContainerT<IPort>& port) const;
  Result GetAttribute(const String& name, String& value, EAttributeType type = AT_ANY) const;
  Result GetAttributes(ListAttribute& list) const;
  // The Index of the block's default configuration (IUIDManager::GetConfig).
  Result GetDefaultConfigIndex(Index& index) const;
  // The definition that every instance of this block shares
  // (IComp::GetListInstances gives those instances).
  Result GetParentComp(ContainerT<IComp>& comp) const;
  // The groups of the block of the given type (GT_ANY: all), as Indexes.
  Result GetListOwnedGroups(EGroupType type, ListT<Index>& groups) const;

 private:
  const detail::BlockRec* Rec() const;
  friend class Access;
};

class IComp : public IObject {
 public:
  IComp() = default;
  // The symbol (definition) name.
  Result GetName(String& name) const override;
  Result GetLabel(String& label) const;
  // The symbol name and the label as views of the design's text, valid while
  // the design is open; empty where GetName or GetLabel fails.
  std::string_view NameView() const;
  std::string_view LabelView() const;
  Result GetType(BitContainerT<ECompType>& type) const;
  Result GetParentBlock(ContainerT<IBlock>& block) const;
  // The block a CT_BLOCK component instantiates.
  Result GetChildBlock(ContainerT<IBlock>& block) const;
  Result GetPartitionName(String& partition) const;
  // The attribute of that name (compared exactly, or by `searchParams`) and
  // kind; with AT_ANY the one of the greatest kind (the first of them).
  // Fails with E_KELMAR_NOTFOUND, leaving `value` empty, when there is none.
  Result GetAttribute(const String& name, String& value, EAttributeType type = AT_ANY) const;
  Result GetAttribute(const String& name, String& value, EAttributeType type, int searchParams) const;
  Result GetAttributes(ListAttribute& list) const;
  // The component's own Index in its parent block (IBlock::GetComp finds it).
  Result GetInstanceIndex(Index& index) const;
  // The configuration path the component was reached through
  // (IConfig::GetIterComps, IPath::GetIterComps); fails for a component
  // reached through its block.
  Result GetPath(ContainerT<IPath>& path) const;
  // The configuration of that path; for a component reached through its
  // block, the default configuration of its parent block.
  Result GetParentConfig(ContainerT<IConfig>& config) const;
  Result GetIterPins(IteratorT<IPin>& iter) const;
  Result GetPinsCount(int& count) const;
  Result GetPinsCount(long& count) const;
  Result GetListGroups(EGroupType type, ListT<Index>& groups) const;
  // The port a CT_PORT component stands for.
  Result GetAssociatedPort(ContainerT<IPort>& port) const;
  // The definition shared by every component of the same partition and name
  // (for a block instance: by every instance of the child block).
  Result GetDefinition(ContainerT<IComp>& definition) const;
  // On a definition: the Indexes of its instances, in file order. On a
  // component: those of the instances of its definition.
  Result GetListInstances(ListT<Index>& instances) const;
  // The pin of that name (names compare exactly); the first one when the
  // component has two pins of the name. Fails with E_KELMAR_NOTFOUND when
  // it has none.
  Result GetPin(const String& name, ContainerT<IPin>& pin) const;
  // A block instance is wired by pin name: the order of its pins in the
  // design file carries no meaning. For a block instance, one entry per port
  // of its child block in port order, each with the instance's pin of the
  // port's name (GetPin; an invalid handle when it has none); `unmatched`
  // gives the pins whose names match no port, in file order. Fails for a
  // component that is not a block instance.
  Result GetPortPins(ListT<PortPin>& ports, IteratorT<IPin>& unmatched) const;

 private:
  const detail::CompRec* Rec() const;
  const detail::DefRec* Def() const;
  const detail::PathRec* m_path = nullptr;
  friend class Access;
};

// What pins and ports answer alike.
class ITerminal : public IObject {
 public:
  Result GetName(String& name) const override;
  // The name as a view of the design's text, valid while the design is open;
  // empty where GetName fails.
  std::string_view NameView() const;
  Result GetType(EPinType& type) const;
  Result GetType(int& type) const;
  Result GetType(BitContainerT<EPinType>& type) const;
  Result GetWidth(int& width) const;
  bool IsConnected() const;
  Result IsConnected(bool& connected) const;
  // The nets on the terminal (for a bus pin or port, the member nets in order).
  Result GetIterNetsConnected(IteratorT<INet>& iter) const;
  Result GetIterBusesConnected(IteratorT<IBus>& iter) const;
  Result GetAttribute(const String& name, String& value, EAttributeType type = AT_ANY) const;
  Result GetAttributes(ListAttribute& list) const;

 protected:
  ITerminal() = default;
  const detail::TerminalRec* Terminal() const;
  const detail::PathRec* m_path = nullptr;
  friend class Access;
};

class IPin : public ITerminal {
 public:
  IPin() = default;
  // The component the pin belongs to.
  Result GetParent(ContainerT<IComp>& comp) const;

 private:
  const detail::PinRec* Rec() const;
  friend class Access;
};

class IPort : public ITerminal {
 public:
  IPort() = default;
  Result GetParentBlock(ContainerT<IBlock>& block) const;
  // The CT_PORT component that stands for the port.
  Result GetAssociatedComp(ContainerT<IComp>& comp) const;

 private:
  const detail::PortRec* Rec() const;
  friend class Access;
};

// A port of a block instance's child block and the instance's pin of the
// port's name (IComp::GetPortPins); `pin` is invalid when the instance has
// no pin of that name.
struct PortPin {
  ContainerT<IPort> port;
  ContainerT<IPin> pin;
};

class INet : public IObject {
 public:
  INet() = default;
  // A net's name is its label.
  Result GetName(String& name) const override;
  Result GetLabel(String& label) const;
  // The label as a view of the design's text, valid while the design is open.
  std::string_view LabelView() const;
  bool IsGlobal() const;
  Result IsGlobal(bool& global) const;
  Result GetType(BitContainerT<ENetType>& type) const;
  Result GetAttribute(const String& name, String& value, EAttributeType type = AT_ANY) const;
  Result GetAttributes(ListAttribute& list) const;
  Result GetParentBlock(ContainerT<IBlock>& block) const;
  // The net's own Index in its parent block (IBlock::GetNet finds it).
  Result GetInstanceIndex(Index& index) const;
  Result GetListGroups(EGroupType type, ListT<Index>& groups) const;
  // The buses the net is a member of, in file order.
  Result GetIterBusesConnected(IteratorT<IBus>& iter) const;
  // The component pins on the net, in file order of the components.
  Result GetIterPinsConnected(IteratorT<IPin>& iter) const;

 private:
  const detail::NetRec* Rec() const;
  friend class Access;
};

class IBus : public IObject {
 public:
  IBus() = default;
  Result GetName(String& name) const override;
  Result GetLabel(String& label) const;
  Result GetWidth(int& width) const;
  // The bit offset of the first member net (the file's "offset", default
  // 0); the members that follow count up from it by one.
  Result GetBitOffset(int& offset) const;
  Result GetAttribute(const String& name, String& value, EAttributeType type = AT_ANY) const;
  Result GetAttributes(ListAttribute& list) const;
  Result GetParentBlock(ContainerT<IBlock>& block) const;
  // The member nets, in the order of the design file.
  Result GetIterNetsConnected(IteratorT<INet>& iter) const;

 private:
  const detail::BusRec* Rec() const;
  friend class Access;
};

class IGroup : public IObject {
 public:
  IGroup() = default;
  Result GetName(String& name) const override;
  Result GetType(EGroupType& type) const;
  Result GetAttribute(const String& name, String& value, EAttributeType type = AT_ANY) const;
  Result GetAttributes(ListAttribute& list) const;
  Result GetParentBlock(ContainerT<IBlock>& block) const;

 private:
  const detail::GroupRec* Rec() const;
  friend class Access;
};

// A configuration: a top block and every block occurrence below it, each a
// path. A block's default configuration carries the block's name.
class IConfig : public IObject {
 public:
  IConfig() = default;
  Result GetName(String& name) const override;
  Result GetTopBlock(ContainerT<IBlock>& block) const;
  // The path of the top block.
  Result GetRoot(ContainerT<IPath>& path) const;
  // Every path, depth first, a path before the paths below it, children in
  // the order of their instances.
  Result GetIterPaths(IteratorT<IPath>& iter) const;
  // The path with that Index; or, for a block's Index, the first path
  // (in GetIterPaths order) of that block.
  Result GetPath(const Index& index, ContainerT<IPath>& path) const;
  // Every component of every path, path by path in GetIterPaths order.
  Result GetIterComps(IteratorT<IComp>& iter) const;

 private:
  const detail::ConfigRec* Rec() const;
  friend class Access;
};

// An occurrence of a block in a configuration: the top block, or the child
// block of one instance below it.
class IPath : public IObject {
 public:
  IPath() = default;
  // The label of the instance that makes the path; for the root the block's name.
  Result GetName(String& name) const override;
  Result GetBlock(ContainerT<IBlock>& block) const;
  // The instance whose child block this path is; fails for the root.
  Result GetParentComp(ContainerT<IComp>& comp) const;
  Result GetParentPath(ContainerT<IPath>& path) const;
  // The labels of the instances from the top down, joined by the separator;
  // empty for the root.
  Result GetHierarchicalName(String& name, char separator = '\\') const;
  Result GetHierarchicalName(String& name, const String& separator) const;
  // The components of the path's block, reached through this path.
  Result GetIterComps(IteratorT<IComp>& iter) const;
  // The paths directly below this one.
  Result GetIterPaths(IteratorT<IPath>& iter) const;

 private:
  const detail::PathRec* Rec() const;
  friend class Access;
};

// A net as drawn in one schematic view.
class INetSkD : public IObject {
 public:
  INetSkD() = default;
  Result GetData(NetDataSkD& data) const;
  Result GetNet(ContainerT<INet>& net) const;

 private:
  const detail::SkdNetRec* Rec() const;
  friend class Access;
};

// The schematic view of a block through one of its groups (GT_SCHEMATIC).
// Every component and net of the group has a number in the view.
class IBlockViewSkD {
 public:
  IBlockViewSkD() = default;
  Result Init(const ContainerT<IBlock>& block, const ContainerT<IGroup>& group);
  Result Init(const ContainerT<IGroup>& group, const ContainerT<IBlock>& block);
  bool IsValid() const { return m_block != nullptr; }
  Result GetCompData(const ContainerT<IComp>& comp, CompDataSkD& data) const;
  Result GetCompData(const Index& compIndex, CompDataSkD& data) const;
  // The schematic nets that draw the given net in this view (at most one).
  Result GetIterNetsSkD(const ContainerT<INet>& net, IteratorT<INetSkD>& iter) const;
  Result GetIterNetsSkD(const Index& netIndex, IteratorT<INetSkD>& iter) const;
  // Every schematic net of the view.
  Result GetIterNetsSkD(IteratorT<INetSkD>& iter) const;

 private:
  std::shared_ptr<const detail::Snap> m_snap;
  const detail::BlockRec* m_block = nullptr;
  const detail::GroupRec* m_group = nullptr;
  friend class Access;
};

// Finds objects of a snapshot by Index.
class IUIDManager {
 public:
  IUIDManager() = default;
  bool IsValid() const { return m_snap != nullptr; }
  Result GetConfig(const Index& index, ContainerT<IConfig>& config) const;
  Result GetGroup(const Index& index, ContainerT<IGroup>& group) const;
  Result GetComp(const Index& index, ContainerT<IComp>& comp) const;
  Result GetBlock(const Index& index, ContainerT<IBlock>& block) const;
  Result GetNet(const Index& index, ContainerT<INet>& net) const;
  Result GetBus(const Index& index, ContainerT<IBus>& bus) const;
  Result GetPin(const Index& index, ContainerT<IPin>& pin) const;
  Result GetPort(const Index& index, ContainerT<IPort>& port) const;
  Result GetSkDNet(const Index& index, ContainerT<INetSkD>& net) const;

 private:
  std::shared_ptr<const detail::Snap> m_snap;
  friend class ISnapshot;
  friend class Access;
};

class ISnapshot : public IObject {
 public:
  ISnapshot() = default;
  Result GetName(String& name) const override;
  // The blocks whose names match `name` under the search parameters, in file order.
  Result FindBlock(const String& name, const BitContainerT<ESearchParams>& params, ListT<BlockInfo>& list) const;
  Result FindBlock(const String& name, int params, ListT<BlockInfo>& list) const;
  Result GetBlock(const Index& index, ContainerT<IBlock>& block) const;
  Result GetListBlocks(ListT<BlockInfo>& list) const;
  // The default configuration of the block of that name (exact name).
  Result GetDefaultConfig(const String& blockName, ContainerT<IConfig>& config) const;
  Result GetUIDManager(IUIDManager& manager) const;
  Result GetUIDManager(ContainerT<IUIDManager>& manager) const;

 private:
  friend class CDBPI;
  friend class Access;
};

// The open request. The database path names a design file or a folder that
// holds "design.json" (relative to the current folder; '\' accepted). The
// server is not used. A request with write access fails: the design file is
// only read.
struct ProjectData {
  String server;
  String databasePath;
  String toolName;
  bool writeAccess = false;
};

// The connection to one database.
class CDBPI {
 public:
  CDBPI();
  ~CDBPI();
  CDBPI(const CDBPI&) = delete;
  CDBPI& operator=(const CDBPI&) = delete;

  // Loads the design file named by the request. A file that cannot be read,
  // is not JSON or breaks the documented form fails with a description that
  // names the file and the place (line and column, or the JSON path); nothing
  // of it is kept.
  Result OpenCDB(const ProjectData& project);
  // Loads a design from text; `sourceName` stands for the file in messages.
  Result OpenCDBFromText(const std::string& text, const std::string& sourceName);
  bool IsOpenCDB() const;
  // Handles already handed out keep their data; queries through a snapshot
  // handed out before then throw ComError.
  Result CloseCDB();
  // The request of the open database, with the database path replaced by the
  // design file actually read.
  Result GetInfoCDB(ProjectData& info) const;
  Result GetSnapshotByName(const String& name, ContainerT<ISnapshot>& snapshot) const;
  Result GetListSnapshots(ListT<String>& names) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// ---------------------------------------------------------------------------
// Builds a design in code and writes it in the design file form (for tests
// and the design generator). Names refer to objects as the design file does;
// the loader checks them when the text is opened.
class DesignBuilder {
 public:
  class Block;
  class Comp;

  DesignBuilder();
  ~DesignBuilder();
  DesignBuilder(const DesignBuilder&) = delete;
  DesignBuilder& operator=(const DesignBuilder&) = delete;

  // Starts a snapshot; blocks added afterwards go into it. Without a call,
  // blocks go into one snapshot named "SkD".
  DesignBuilder& Snapshot(const std::string& name);
  Block AddBlock(const std::string& name);

  std::string ToJson(bool pretty = true) const;
  bool Write(const std::string& path, bool pretty = true) const;

  class Block {
   public:
    Block& Attr(const std::string& name, const std::string& value, EAttributeType type = AT_INSTANCE);
    Block& Type(std::initializer_list<EBlockType> types);
    Block& Group(const std::string& name, const std::string& internalId, EGroupType type = GT_SCHEMATIC);
    Block& Net(const std::string& label, bool global = false);
    Block& NetAttr(const std::string& label, const std::string& name, const std::string& value,
                   EAttributeType type = AT_INSTANCE);
    // A bus; `firstBit` is the bit offset of its first member.
    Block& Bus(const std::string& label, const std::vector<std::string>& members, int firstBit = 0);
    Block& Port(const std::string& name, EPinType type, const std::string& net = "");
    Block& BusPort(const std::string& name, EPinType type, const std::string& bus);
    Comp AddComp(const std::string& label, const std::string& name);
    Comp AddInstance(const std::string& label, const std::string& childBlock);

   private:
    friend class DesignBuilder;
    Block(DesignBuilder* owner, std::size_t snapshot, std::size_t block)
        : m_owner(owner), m_snapshot(snapshot), m_block(block) {}
    DesignBuilder* m_owner;
    std::size_t m_snapshot;
    std::size_t m_block;
  };

  class Comp {
   public:
    Comp& Attr(const std::string& name, const std::string& value, EAttributeType type = AT_INSTANCE);
    Comp& Type(std::initializer_list<ECompType> types);
    Comp& Partition(const std::string& partition);
    // A pin on one net ("" leaves it unconnected).
    Comp& Pin(const std::string& name, const std::string& net, EPinType type = PT_NONE);
    // A pin on a bus (its width is the bus width).
    Comp& BusPin(const std::string& name, const std::string& bus, EPinType type = PT_NONE);
    // A pin that lists its nets (its width stays one bit, as a pin named
    // without a range).
    Comp& NetsPin(const std::string& name, const std::vector<std::string>& nets, EPinType type = PT_NONE);

   private:
    friend class DesignBuilder;
    Comp(DesignBuilder* owner, std::size_t snapshot, std::size_t block, std::size_t comp)
        : m_owner(owner), m_snapshot(snapshot), m_block(block), m_comp(comp) {}
    DesignBuilder* m_owner;
    std::size_t m_snapshot;
    std::size_t m_block;
    std::size_t m_comp;
  };

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace Kelmar
