#pragma once
// The design-file reader (docs/design-database.md), shared by its two parts:
// loader.cpp follows the parser's stream of events through the frame of the
// file and reads each record; resolve.cpp completes a block, and then a
// snapshot, once everything in it has been read.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "json.h"
#include "model.h"
#include "tape.h"

namespace Kelmar::detail::load {

using json::Source;

// Arrays and objects may nest this deep; the documented form needs about ten
// levels, a comment a few more.
constexpr int kMaxDepth = 256;

// --- places in the file ----------------------------------------------------------

// Where a value stands in the file, as a chain of keys and positions; turned
// into a JSON pointer only when a fault is reported.
struct Where {
  const Where* parent = nullptr;
  std::string_view key;
  std::size_t pos = 0;
  bool isPos = false;

  Where Key(std::string_view k) const { return Where{this, k, 0, false}; }
  Where At(std::size_t i) const { return Where{this, {}, i, true}; }
};

std::string Pointer(const Where& w);
std::string Quote(std::string_view s);
const char* TypeName(Tok type);

struct NamedValue {
  const char* name;
  int value;
};

constexpr Bits Bit(int value) { return Bits(1) << value; }

// Flags of records while they are read (with kOwnGroups and kHasPort of
// model.h, which hold afterwards too).
enum : std::uint8_t {
  kAsText = 1,          // a net or port written as a plain text
  kHasChild = 4,        // a component with "block"
  kClaimsPort = 8,      // a component with "port"
  kPinsAsObject = 16,   // a component whose pins are an object
  kConnectionGiven = 32,  // a pin or port with "net", "nets", "bus" or "buses"
  kWidthGiven = 64,     // a pin, port or bus with "width"
};

// A name read from the file that refers to another object of the block,
// resolved when the block is complete.
enum class RefForm : std::uint8_t { Short, Net, Nets, Bus, Buses, Group, Member };
struct RawRef {
  Id name = 0;
  std::uint32_t pos = 0;  // the position in its list ("nets", "buses", "groups")
  RefForm form = RefForm::Short;
};

// The keys of a port or of a pin in the list form.
constexpr std::string_view kTerminalKeys[] = {"name",  "type",  "width",      "net",  "nets",
                                              "bus",   "buses", "attributes", "index"};

// What a value at a place of the frame turns out to be.
enum class Frame : std::uint8_t { Root, Snapshots, Snapshot, Blocks, Block, List };
enum class Record : std::uint8_t {
  Skip, Version, SnapshotName, BlockName, BlockType, BlockIndex, ConfigIndex, BlockAttributes,
  Group, Net, Bus, Port, Comp
};

// One open object or array of the frame of the file.
struct FrameState {
  Frame frame = Frame::Root;
  Record list = Record::Skip;  // List: what its elements are
  Where where;                 // the place of this object or array
  std::string key;             // objects: the key whose value comes next
  std::size_t count = 0;       // arrays: elements so far
  std::uint32_t seen = 0;      // objects: the keys met (bits of their place in the key table)
};
class Loader {
 public:
  Loader(Source& source, const std::string& file) : m_source(source), m_file(file) {}

  std::unique_ptr<Database> Run();

  // --- the reader's events ------------------------------------------------------
  void Null() { Scalar(Tok::Null); }
  void Boolean(bool value) { Scalar(value ? Tok::True : Tok::False); }
  void Integer(std::int64_t value) { Scalar(Tok::Integer, static_cast<std::uint64_t>(value)); }
  void Unsigned(std::uint64_t value) { Scalar(Tok::Unsigned, value); }
  void Real() { Scalar(Tok::Real); }
  void Text(std::string_view value);
  void Key(std::string_view key);
  void StartObject() { Open(Tok::Object); }
  void StartArray() { Open(Tok::Array); }
  void EndObject() { Close(); }
  void EndArray() { Close(); }
  [[noreturn]] void SyntaxError(std::uint64_t offset, const std::string& message);

 private:
  // --- faults ------------------------------------------------------------------
  [[noreturn]] void Fail(const Where& w, const std::string& message) const {
    throw LoadError{m_file + ": at " + Pointer(w) + ": " + message};
  }
  std::string At(std::size_t line, std::size_t column) const {
    return m_file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
  }

  // --- following the frame of the file -------------------------------------------
  void Scalar(Tok type, std::uint64_t bits = 0) {
    if (m_recording || BeginValue(type)) {
      m_tape.Scalar(type, bits);
      if (m_tape.Complete()) EndRecord();
    }
  }
  void Open(Tok type);
  void Close();

  FrameState& Top() { return m_frames[m_top - 1]; }
  // The place of the value that comes next in the top frame.
  Where NextPlace();
  void Push(Frame frame, Record list = Record::Skip);
  void StartRecord(Record kind) {
    m_recording = true;
    m_record = kind;
    m_tape.Clear();
  }

  // A value outside any record: it opens a frame, or starts a record (true:
  // the caller puts the event on the tape).
  bool BeginValue(Tok type);

  // A key of an object of the frame: known keys only, each once.
  void FrameKey(std::string_view key);

  // The end of an object or array of the frame.
  void EndFrame();

  void EndRecord();

  // --- plain values ----------------------------------------------------------
  // The members of an object record, each known key once, into `out` in the
  // order of `keys` (an absent key leaves its slot empty).
  template <std::size_t N>
  void Members(const Value& j, const Where& w, const std::string_view (&keys)[N], std::optional<Value> (&out)[N]) const;
  void Object(const Value& j, const Where& w) const {
    if (!j.IsObject()) Fail(w, std::string("expected an object, found ") + TypeName(j.Type()));
  }
  void Array(const Value& j, const Where& w) const {
    if (!j.IsArray()) Fail(w, std::string("expected an array, found ") + TypeName(j.Type()));
  }
  std::string_view Text(const Value& j, const Where& w) const {
    if (!j.IsText()) Fail(w, std::string("expected a text, found ") + TypeName(j.Type()));
    return j.Text();
  }
  std::string_view NonEmptyText(const Value& j, const Where& w) const {
    std::string_view s = Text(j, w);
    if (s.empty()) Fail(w, "expected a name, found an empty text");
    return s;
  }
  Id TextId(const Value& j, const Where& w) { return Intern(Text(j, w), j.Hash()); }
  Id NameId(const Value& j, const Where& w) { return Intern(NonEmptyText(j, w), j.Hash()); }
  bool Bool(const Value& j, const Where& w) const {
    if (!j.IsBool()) Fail(w, std::string("expected true or false, found ") + TypeName(j.Type()));
    return j.Bool();
  }
  long long Integer(const Value& j, const Where& w, long long lo, long long hi) const;
  // A name from a table, or a number.
  template <std::size_t N>
  int Enum(const Value& j, const Where& w, const NamedValue (&table)[N], const char* what, int maxNumber) const;
  template <std::size_t N>
  Bits EnumSet(const Value& j, const Where& w, const NamedValue (&table)[N], const char* what) const;
  std::uint8_t PinType(const Value& j, const Where& w) const;
  Id Intern(std::string_view text) { return m_snap->strings.Intern(text); }
  Id Intern(std::string_view text, std::uint32_t hash) { return m_snap->strings.Intern(text, hash); }
  std::string_view TextOf(Id id) const { return m_snap->Text(id); }

  // --- records -------------------------------------------------------------
  template <typename Rec>
  Id Count(const PodArray<Rec>& array, const Where& w) const {
    if (array.size() >= kMaxObjects) Fail(w, "the design has too many objects");
    return static_cast<Id>(array.size());
  }
  void SetIndex(ObjRec& rec, EObjectType kind, std::uint32_t number, const Value* j, const Where& w,
                std::uint32_t ref);
  Range ReadAttributes(const Value& j, const Where& w);
  Range ReadGroupRefs(const Value& j, const Where& w);
  void ReadConnection(TerminalRec& rec, const std::optional<Value> (&conn)[4], const Where& w);
  const Value* ReadTerminal(TerminalRec& rec, const std::optional<Value>* members, const Where& w);
  void ReadSnapshotName(const Value& j, const Where& w);
  void ReadBlockName(const Value& j, const Where& w);
  void ReadGroup(const Value& j, const Where& w);
  void ReadNet(const Value& j, const Where& w, std::size_t position);
  void ReadBus(const Value& j, const Where& w);
  void ReadPort(const Value& j, const Where& w);
  void ReadComp(const Value& j, const Where& w, std::size_t position);
  void ReadPin(CompRec& comp, Id name, const Value* shortForm, const std::optional<Value>* whole, const Where& w);

  // --- blocks and snapshots ------------------------------------------------------
  BlockRec& Block() { return m_snap->blocks[m_blockId]; }
  void StartSnapshot(const std::string& name);
  void ReserveForFile();
  void StartBlock(const Where& w);
  void FinishBlock(const Where& w);
  void ResolveNets(const Where& w);
  void ResolveBuses(const Where& w);
  void ResolvePorts(const Where& w);
  void ResolveComps(const Where& w);
  void ResolveTerminal(TerminalRec& t, const Where& w, bool byName);
  Range ResolveGroups(Range names, const Where& w);
  void AddPortComps();
  void LinkNetsToPins();
  template <typename ForEachLink>
  void ListPerNet(PodArray<Id>& refs, Range NetRec::*list, ForEachLink forEachLink);
  void AddLeafDefinitions();
  void FinishSnapshot(const Where& blocksWhere);
  void CheckHierarchy(const Where& blocksWhere) const;
  void AssignIndexes();
  // Block-local look-ups by name.
  Id FindNet(Id label) const { return label < m_netOf.size() ? m_netOf[label] - 1 : kNone; }
  Id FindIn(const std::unordered_map<Id, Id>& map, Id name) const {
    auto it = map.find(name);
    return it == map.end() ? kNone : it->second;
  }
  // True the first time a key is met in the object being read.
  bool FirstUse(Id key) {
    if (m_keyStamp.size() <= key) m_keyStamp.resize(m_snap->strings.Size());
    if (m_keyStamp[key] == m_stamp) return false;
    m_keyStamp[key] = m_stamp;
    return true;
  }
  std::string InBlock() const { return " in block " + Quote(m_snap->Text(m_snap->blocks[m_blockId].name)); }

  Source& m_source;
  const json::Reader<Loader>* m_reader = nullptr;
  std::string m_file;
  std::unique_ptr<Database> m_db;

  FrameState m_frames[8];
  std::size_t m_top = 0;
  int m_depth = 0;
  bool m_recording = false;
  Record m_record = Record::Skip;
  Tape m_tape;

  // The snapshot being read.
  Snap* m_snap = nullptr;
  std::unordered_set<std::string> m_snapshotNames;
  std::unordered_map<std::uint64_t, Id> m_leafDefs;  // (partition, name) -> definition
  PodArray<std::uint32_t> m_keyStamp;                // FirstUse
  std::uint32_t m_stamp = 0;

  // The block being read.
  Id m_blockId = 0;
  std::uint32_t m_blockNumber = 0;
  bool m_blockHasName = false;
  bool m_blockHasType = false;
  bool m_blockHasGroups = false;
  Id m_firstGroup = 0, m_firstNet = 0, m_firstBus = 0, m_firstPort = 0, m_firstComp = 0, m_firstPin = 0;
  PodArray<RawRef> m_raw;                   // names to resolve at the end of the block
  PodArray<Id> m_netOf;                     // net label -> net id + 1
  std::unordered_map<Id, Id> m_busOf, m_portOf, m_groupOf;
};

}  // namespace Kelmar::detail::load
