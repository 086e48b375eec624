// Reading the design file (docs/design-database.md) as a stream. The parser
// delivers the file event by event; the frame of the file (the snapshots, the
// blocks and their lists) is followed here, and each record in it (a net, a
// component, a block's name, ...) is collected on a small tape and read from
// there into the compact records of the snapshot. Names that refer to other
// objects are resolved when their block (or, for child blocks, their
// snapshot) is complete, so the keys of an object may come in any order.
// Any fault throws a LoadError that names the file and the place, and
// nothing of the design is kept.
#include "loader.h"

#include <algorithm>

namespace Kelmar::detail {

namespace load {

// --- places in the file ----------------------------------------------------------

std::string Pointer(const Where& w) {
  // The chain runs from the place itself up to the root, so it is walked backwards to print the
  // outermost step first. The root has no parent and adds no step. The links are plain pointers,
  // so each parent must still be alive when a message is built. A block's name may give
  // "/blocks/0/name".
  std::vector<const Where*> chain;
  for (const Where* p = &w; p && p->parent; p = p->parent) chain.push_back(p);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    out += '/';
    if ((*it)->isPos) {
      out += std::to_string((*it)->pos);
    } else {
      for (char c : (*it)->key) {
        // This is the escaping of JSON Pointer: a key "a/b" becomes "a~1b", so that a slash within
        // a key can't be taken for a step.
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
      }
    }
  }
  return out.empty() ? "/" : out;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The words carry their article because the callers put them straight after "expected ..., found
// ". True and False are separate tokens but read the same in a message.
const char* TypeName(Tok type) {
  switch (type) {
    case Tok::Null: return "null";
    case Tok::Object: return "an object";
    case Tok::Array: return "an array";
    case Tok::Text: return "a text";
    case Tok::True:
    case Tok::False: return "true or false";
    case Tok::Integer:
    case Tok::Unsigned:
    case Tok::Real: return "a number";
    default: return "a value";
  }
}

namespace {

// These tables give the names accepted for each kind of enumeration. Enum searches them from the
// front and lists them in the same order when a name is unknown. A number may be given in place of
// a name and is not looked up here.
const NamedValue kCompTypes[] = {{"any", CT_ANY},       {"leaf", CT_LEAF},       {"block", CT_BLOCK},
                                 {"global", CT_GLOBAL}, {"graphic", CT_GRAPHIC}, {"connector", CT_CONNECTOR},
                                 {"port", CT_PORT},     {"noconnect", CT_NOCONNECT}};
const NamedValue kBlockTypes[] = {{"none", BT_NONE},           {"schematic", BT_SCHEMATIC}, {"symbol", BT_SYMBOL},
                                  {"primitive", BT_PRIMITIVE}, {"skd", BT_SKD},             {"external", BT_EXTERNAL}};
const NamedValue kNetTypes[] = {{"none", NT_NONE},     {"signal", NT_SIGNAL}, {"global", NT_GLOBAL},
                                {"ground", NT_GROUND}, {"power", NT_POWER},   {"reference", NT_REFERENCE}};
const NamedValue kGroupTypes[] = {{"design", GT_DESIGN}, {"schematic", GT_SCHEMATIC}, {"user", GT_USER}};
const NamedValue kAttrKinds[] = {{"definition", AT_DEFINITION}, {"instance", AT_INSTANCE}, {"occurrence", AT_OCCURRENCE}};

}  // namespace

// --- following the frame of the file -------------------------------------------

std::unique_ptr<Database> Loader::Run() {
  // The database is built inside the loader and handed out at the very end. A LoadError thrown on
  // the way leaves it with the loader, so the caller never sees a half-filled one.
  m_db = std::make_unique<Database>();
  m_db->file = m_file;
  json::Reader<Loader> reader(m_source, *this);
  // This points to a local object and is valid only while the reader runs. Open uses it to find
  // the offset of the token it refuses.
  m_reader = &reader;
  reader.Run();
  // Input that stops because of a read error can look like a normal end, so the source is asked
  // even after the parser has finished without complaint.
  if (m_source.ReadFailed()) throw LoadError{m_file + ": cannot read the design file"};
  // A member is not moved implicitly on return, so std::move is needed. Afterwards m_db is empty,
  // and a Loader serves for one run.
  return std::move(m_db);
}

void Loader::Text(std::string_view value) {
  // Inside a record everything goes on the tape. Outside one, BeginValue decides: it either starts
  // a record and returns true, or it fails, since a text can't open a level of the frame.
  if (m_recording || BeginValue(Tok::Text)) {
    // Nearly every text of a record is interned when the record is complete.
    const std::uint32_t hash = StringPool::Hash(value);
    // There may be no snapshot yet, for example while a root "comment" that stands before "blocks"
    // is read. The hash goes on the tape as well, so it need not be computed again when the text
    // is interned.
    if (m_snap) m_snap->strings.Prefetch(hash);
    m_tape.Text(value, hash);
    // A record can be a single text, such as a block's name or a net given by its label. It is
    // complete at once and no Close will follow for it.
    if (m_tape.Complete()) EndRecord();
  }
}

void Loader::Key(std::string_view key) {
  // Keys within a record are only stored here and are checked later by the method that reads the
  // record. Keys of the frame are checked at once, because they decide what happens to the next
  // value.
  if (m_recording) {
    const std::uint32_t hash = StringPool::Hash(key);
    if (m_snap) m_snap->strings.Prefetch(hash);
    m_tape.Key(key, hash);
  } else {
    FrameKey(key);
  }
}

void Loader::SyntaxError(std::uint64_t offset, const std::string& message) {
  // A failed read cuts the text short, which the parser can only see as bad syntax. The real cause
  // is therefore tested first.
  if (m_source.ReadFailed()) throw LoadError{m_file + ": cannot read the design file"};
  auto [line, column] = m_source.LineColumn(offset);
  throw LoadError{At(line, column) + "not a JSON text: " + message};
}

void Loader::Open(Tok type) {
  // The depth counts frame levels and levels within records alike, and it is tested before
  // anything is stored. Exactly kMaxDepth levels are accepted; one more fails. Close takes back
  // one level for each Open.
  if (++m_depth > kMaxDepth) {
    auto [line, column] = m_source.LineColumn(m_reader->TokenOffset());
    throw LoadError{At(line, column) + "nested too deeply (more than " + std::to_string(kMaxDepth) +
                    " levels of arrays and objects)"};
  }
  // When BeginValue returns false it has pushed a frame for this bracket, and the tape must not
  // see it. Each bracket thus belongs either to the tape or to the frame stack, which is what lets
  // Close tell them apart by m_recording.
  if (m_recording || BeginValue(type)) m_tape.Open(type);
}

void Loader::Close() {
  --m_depth;
  if (m_recording) {
    m_tape.Close();
    if (m_tape.Complete()) EndRecord();
  } else {
    EndFrame();
  }
}

// This is the place of the value now arriving or being read. Object frames use the key last seen,
// list frames the number of elements already finished: with two nets done, the next one is at
// ".../nets/2".
Where Loader::NextPlace() {
  FrameState& f = Top();
  return f.frame == Frame::Root || f.frame == Frame::Snapshot || f.frame == Frame::Block ? f.where.Key(f.key)
                                                                                        : f.where.At(f.count);
}

void Loader::Push(Frame frame, Record list) {
  // The place must be taken before m_top is raised, because NextPlace looks at the frame that is
  // on top now. The outermost frame has no place above it.
  Where where = m_top ? NextPlace() : Where{};
  FrameState& f = m_frames[m_top++];
  // Slots of the stack are used again, so every field is set anew. A leftover "seen" would make
  // the first key of the next block look like a repeated one.
  f.frame = frame;
  f.list = list;
  f.where = where;
  f.key.clear();
  f.count = 0;
  f.seen = 0;
}

// Decides what a value outside a record means. True says that a record was started and the value
// belongs on the tape; false says that a frame was pushed and its contents will be followed event
// by event.
bool Loader::BeginValue(Tok type) {
  if (m_top == 0) {
    if (type != Tok::Object) Fail(Where{}, std::string("expected an object, found ") + TypeName(type));
    Push(Frame::Root);
    return false;
  }
  FrameState& f = Top();
  auto expect = [&](Tok wanted) {
    if (type != wanted)
      Fail(NextPlace(), std::string(wanted == Tok::Array ? "expected an array, found " : "expected an object, found ") +
                            TypeName(type));
  };
  switch (f.frame) {
    case Frame::Root:
      if (f.key == "version") {
        StartRecord(Record::Version);
      } else if (f.key == "comment") {
        StartRecord(Record::Skip);
      } else {
        expect(Tok::Array);
        // A file may leave out "snapshots" and give its blocks at the root. They then form one
        // snapshot, which gets the name "SkD" here because there is no place to state another.
        if (f.key == "blocks") {
          StartSnapshot("SkD");
          Push(Frame::Blocks);
        } else {
          // FrameKey has let through only the four root keys, so "snapshots" is the one left.
          Push(Frame::Snapshots);
        }
        return false;
      }
      return true;
    case Frame::Snapshots:
      expect(Tok::Object);
      StartSnapshot("");
      Push(Frame::Snapshot);
      return false;
    case Frame::Snapshot:
      if (f.key == "blocks") {
        expect(Tok::Array);
        Push(Frame::Blocks);
        return false;
      }
      // Only "name" and "comment" can arrive here, as FrameKey refuses other keys. A skipped
      // record is still collected, so that its nested brackets are matched, and is then dropped by
      // EndRecord.
      StartRecord(f.key == "name" ? Record::SnapshotName : Record::Skip);
      return true;
    case Frame::Blocks:
      expect(Tok::Object);
      // The block is started before its frame is pushed, so that NextPlace still gives its
      // position in the list of blocks.
      StartBlock(NextPlace());
      Push(Frame::Block);
      return false;
    case Frame::Block: {
      static constexpr std::pair<std::string_view, Record> kLists[] = {{"groups", Record::Group},
                                                              {"nets", Record::Net},
                                                              {"buses", Record::Bus},
                                                              {"ports", Record::Port},
                                                              {"components", Record::Comp}};
      for (const auto& [name, kind] : kLists) {
        if (f.key != name) continue;
        expect(Tok::Array);
        // This is noted when the key arrives, so an empty "groups" list counts as given too.
        if (kind == Record::Group) m_blockHasGroups = true;
        // The kind of record is kept with the frame, and each element of the list is then started
        // as that kind.
        Push(Frame::List, kind);
        return false;
      }
      static constexpr std::pair<std::string_view, Record> kValues[] = {{"name", Record::BlockName},
                                                               {"type", Record::BlockType},
                                                               {"index", Record::BlockIndex},
                                                               {"config_index", Record::ConfigIndex},
                                                               {"attributes", Record::BlockAttributes}};
      // The keys of the lists were handled above and unknown keys were refused by FrameKey, so
      // what matches no entry below can only be "comment".
      Record kind = Record::Skip;  // "comment"
      for (const auto& [name, k] : kValues)
        if (f.key == name) kind = k;
      StartRecord(kind);
      return true;
    }
    case Frame::List:
      // Elements of any type are accepted at this point. The method that reads the record checks
      // the type, since a net or port may be a text or an object.
      StartRecord(f.list);
      return true;
  }
  return true;
}

void Loader::FrameKey(std::string_view key) {
  static constexpr std::string_view kRootKeys[] = {"version", "snapshots", "blocks", "comment"};
  static constexpr std::string_view kSnapshotKeys[] = {"name", "blocks", "comment"};
  static constexpr std::string_view kBlockKeys[] = {"name",   "type",  "index", "config_index", "attributes", "groups",
                                           "nets",   "buses", "ports", "components",   "comment"};
  FrameState& f = Top();
  // The position of a key in its list is its bit in "seen". The masks here and in EndFrame depend
  // on that, so keys may be added at the end but must not be reordered. For the root, "snapshots"
  // is bit 1 and "blocks" bit 2, which together make 6.
  auto check = [&](const std::string_view* keys, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (key != keys[i]) continue;
      if (f.seen & (1u << i)) Fail(f.where.Key(key), "key " + Quote(key) + " is given twice");
      f.seen |= 1u << i;
      return;
    }
    Fail(f.where.Key(key), "unknown key " + Quote(key));
  };
  if (f.frame == Frame::Root) {
    check(kRootKeys, std::size(kRootKeys));
    // The bit of the current key is already set, so the second of the two keys finds both bits and
    // fails, whichever came first.
    if ((key == "blocks" || key == "snapshots") && (f.seen & 6u) == 6u)
      Fail(f.where, "give either \"snapshots\" or \"blocks\", not both");
  } else if (f.frame == Frame::Snapshot) {
    check(kSnapshotKeys, std::size(kSnapshotKeys));
  } else {
    check(kBlockKeys, std::size(kBlockKeys));
  }
  // Kept for the value that follows: BeginValue chooses by it and NextPlace builds the place from
  // it.
  f.key = key;
}

void Loader::EndFrame() {
  FrameState& f = Top();
  switch (f.frame) {
    case Frame::Root:
      // Either bit of 6 will do here; FrameKey has already refused both together. A "version" is
      // not demanded.
      if ((f.seen & 6u) == 0) Fail(f.where, "the design has neither \"snapshots\" nor \"blocks\"");
      break;
    case Frame::Snapshot:
      if (!(f.seen & 1u)) Fail(f.where, "a snapshot needs a \"name\"");
      if (!(f.seen & 2u)) Fail(f.where, "a snapshot needs \"blocks\"");
      break;
    case Frame::Blocks:
      // The end of the list of blocks completes the snapshot, not the end of the snapshot object.
      // Its "name" may still follow, so the work done here can't count on the name, and m_snap
      // must stay usable for ReadSnapshotName.
      FinishSnapshot(f.where);
      break;
    case Frame::Block:
      FinishBlock(f.where);
      break;
    default:
      break;
  }
  --m_top;
  // Snapshots and blocks are frames themselves, so they are counted when they are popped. The
  // records of a list are counted in EndRecord. The count rises last, so that faults found above
  // still name the right element.
  if (m_top && (Top().frame == Frame::Snapshots || Top().frame == Frame::Blocks || Top().frame == Frame::List))
    ++Top().count;
}

void Loader::EndRecord() {
  m_recording = false;
  FrameState& f = Top();
  // Taken before the count is raised below, so it names the record just completed.
  const Where w = NextPlace();
  const Value v(m_tape, 0);
  switch (m_record) {
    case Record::Skip: break;
    // Version 1 is the only one accepted. The number is checked and not stored.
    case Record::Version: Integer(v, w, 1, 1); break;
    case Record::SnapshotName: ReadSnapshotName(v, w); break;
    case Record::BlockName: ReadBlockName(v, w); break;
    case Record::BlockType: Block().type = EnumSet(v, w, kBlockTypes, "block type"); m_blockHasType = true; break;
    case Record::BlockIndex: SetIndex(Block(), OT_BLOCK, m_blockNumber, &v, w, Ref(OT_BLOCK, m_blockId)); break;
    case Record::ConfigIndex:
      // The block's config is an object with an Index of its own. It shares the block's number but
      // has another type, so the two are entered as separate objects.
      SetIndex(Block().config, OT_CONFIG, m_blockNumber, &v, w, Ref(OT_CONFIG, m_blockId));
      break;
    case Record::BlockAttributes: Block().attrs = ReadAttributes(v, w); break;
    case Record::Group: ReadGroup(v, w); break;
    // The count starts at 0, so the first net of a block is given position 1. It serves as the
    // net's "view" when the file gives none.
    case Record::Net: ReadNet(v, w, f.count + 1); break;
    case Record::Bus: ReadBus(v, w); break;
    case Record::Port: ReadPort(v, w); break;
    case Record::Comp: ReadComp(v, w, f.count + 1); break;
  }
  if (f.frame == Frame::List) ++f.count;
}

// Sorts the members of an object into slots in the order of "keys"; a slot stays empty if its key
// is absent. Callers use fixed slot numbers, so a key list and the numbers used with it must be
// changed together. The values are read afterwards, in the caller's order and not that of the
// file.
template <std::size_t N>
void Loader::Members(const Value& j, const Where& w, const std::string_view (&keys)[N], std::optional<Value> (&out)[N]) const {
  j.ForEachMember([&](std::string_view key, const Value& value) {
    for (std::size_t i = 0; i < N; ++i) {
      // Known keys are never empty; the size and the first byte rule out most.
      if (key.size() != keys[i].size() || key.empty() || key[0] != keys[i][0] || key != keys[i]) continue;
      if (out[i]) Fail(w.Key(key), "key " + Quote(key) + " is given twice");
      out[i] = value;
      return;
    }
    if (key == "comment") return;
    Fail(w.Key(key), "unknown key " + Quote(key));
  });
}

long long Loader::Integer(const Value& j, const Where& w, long long lo, long long hi) const {
  if (!j.IsWhole()) Fail(w, std::string("expected a whole number, found ") + TypeName(j.Type()));
  // Large unsigned numbers are cut to 2^62 before the cast, since they might not fit a long long
  // and could turn negative. 18446744073709551615 becomes 4611686018427387904, which is still
  // above every limit used here and fails as out of range.
  long long v = j.Type() == Tok::Unsigned ? static_cast<long long>(std::min<std::uint64_t>(j.Unsigned(), 1ull << 62))
                                          : static_cast<long long>(j.Integer());
  if (v < lo || v > hi)
    Fail(w, "number " + std::to_string(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

// A text must match a name of the table exactly. A number is only held to 0..maxNumber and need
// not be a value of the table, so callers must cope with values that have no name.
template <std::size_t N>
int Loader::Enum(const Value& j, const Where& w, const NamedValue (&table)[N], const char* what, int maxNumber) const {
  if (j.IsText()) {
    std::string_view s = j.Text();
    for (const NamedValue& nv : table)
      if (s == nv.name) return nv.value;
    std::string known;
    for (const NamedValue& nv : table) known += (known.empty() ? "" : ", ") + std::string(nv.name);
    Fail(w, "unknown " + std::string(what) + " " + Quote(s) + " (known: " + known + ")");
  }
  if (j.IsNumber()) return static_cast<int>(Integer(j, w, 0, maxNumber));
  Fail(w, std::string("expected a ") + what + " name or number, found " + TypeName(j.Type()));
}

// One value or an array of them becomes a set with one bit for each value. ["signal", "power"]
// gives Bit(NT_SIGNAL) | Bit(NT_POWER), repeated values change nothing, and an empty array gives
// the empty set. The limit of 63 keeps the bit number within 64 bits.
template <std::size_t N>
Bits Loader::EnumSet(const Value& j, const Where& w, const NamedValue (&table)[N], const char* what) const {
  Bits set = 0;
  if (j.IsArray()) {
    j.ForEachElement([&](std::size_t i, const Value& e) { set |= Bit(Enum(e, w.At(i), table, what, 63)); });
  } else {
    set |= Bit(Enum(j, w, table, what, 63));
  }
  return set;
}

std::uint8_t Loader::PinType(const Value& j, const Where& w) const {
  if (j.IsText()) {
    int t = PinTypeFromText(j.Text());
    if (t < 0) Fail(w, "unknown pin type " + Quote(j.Text()));
    return static_cast<std::uint8_t>(t);
  }
  // The limit of 255 is what the one-byte result can hold.
  if (j.IsNumber()) return static_cast<std::uint8_t>(Integer(j, w, 0, 255));
  Fail(w, std::string("expected a pin type name or number, found ") + TypeName(j.Type()));
}

void Loader::SetIndex(ObjRec& rec, EObjectType kind, std::uint32_t number, const Value* j, const Where& w,
                      std::uint32_t ref) {
  rec.kind = static_cast<std::uint8_t>(kind);
  if (!j) {
    // Without a given Index the first number is 0. Given ones are refused with 0 below, so the two
    // sorts can never be equal, and this one is not entered in givenIndexes.
    rec.index = Index(0, number, kind);
    return;
  }
  Index index;
  if (j->IsText()) {
    if (!Index::Parse(j->Text(), index))
      Fail(w, "expected an Index \"first.number.type\", found " + Quote(j->Text()));
  } else if (j->IsArray() && (j->Size() == 2 || j->Size() == 3)) {
    // The three ranges take 32, 24 and 8 bits, 64 in all. The type may be left out: [7, 3] on a
    // net means first number 7, number 3 and type OT_NET.
    auto first = static_cast<std::uint32_t>(Integer(j->Element(0), w.At(0), 1, 0xFFFFFFFFll));
    auto num = static_cast<std::uint32_t>(Integer(j->Element(1), w.At(1), 0, 0xFFFFFF));
    auto type = j->Size() == 3 ? static_cast<std::uint32_t>(Integer(j->Element(2), w.At(2), 0, 255))
                               : static_cast<std::uint32_t>(kind);
    index = Index(first, num, type);
  } else {
    Fail(w, std::string("expected an Index \"first.number.type\" or [first, number, type], found ") +
                TypeName(j->Type()));
  }
  // The array form has already excluded 0; this catches it in the text form.
  if (index.GetFirstWord() == 0) Fail(w, "the first number of an Index must not be 0");
  if (index.GetType() != static_cast<std::uint32_t>(kind))
    Fail(w, "the type number of the Index is " + std::to_string(index.GetType()) + ", this object's type is " +
                std::to_string(kind));
  // The map belongs to the snapshot, so a given Index must be unique across all its blocks and not
  // just within one. The entry leads back to the object that holds it.
  if (!m_snap->givenIndexes.emplace(index.GetValue64(), ref).second)
    Fail(w, "Index " + index.ToString() + " is used twice");
  rec.index = index;
  rec.explicitIndex = true;
}

Range Loader::ReadAttributes(const Value& j, const Where& w) {
  // The attributes of an object are one unbroken run in the snapshot's list, described by its
  // start and count. Nothing else may append to that list until this method returns.
  Range range{static_cast<Id>(m_snap->attrs.size()), 0};
  auto kindOf = [&](const Value& k, const Where& kw) {
    int v = Enum(k, kw, kAttrKinds, "attribute kind", 3);
    // Enum lets the number 0 pass, which is not a kind of attribute.
    if (v < AT_DEFINITION) Fail(kw, "attribute kind must be 1, 2 or 3");
    return static_cast<std::uint8_t>(v);
  };
  auto add = [&](Id name, Id value, std::uint8_t kind) {
    m_snap->attrs.push_back(AttrRec{name, kind, value});
    ++range.count;
  };
  if (j.IsObject()) {
    // A new stamp makes every name count as unused again for FirstUse, without clearing any marks.
    // This loop doesn't go through Members, so a key "comment" is an ordinary attribute here.
    ++m_stamp;
    j.ForEachMember([&](std::string_view key, const Value& v) {
      Where aw = w.Key(key);
      if (key.empty()) Fail(aw, "an attribute needs a name");
      Id name = Intern(key, v.KeyHash());
      if (!FirstUse(name)) Fail(aw, "key " + Quote(key) + " is given twice");
      if (v.IsObject()) {
        static constexpr std::string_view kKeys[] = {"value", "kind"};
        std::optional<Value> m[2];
        Members(v, aw, kKeys, m);
        if (!m[0]) Fail(aw, "attribute " + Quote(key) + " has no \"value\"");
        std::uint8_t kind = m[1] ? kindOf(*m[1], aw.Key("kind")) : std::uint8_t(AT_INSTANCE);
        add(name, TextId(*m[0], aw.Key("value")), kind);
      } else {
        add(name, TextId(v, aw), AT_INSTANCE);
      }
    });
    return range;
  }
  // The array form keeps the order of the file and accepts the same name more than once, unlike
  // the object form above.
  Array(j, w);
  j.ForEachElement([&](std::size_t i, const Value& e) {
    Where aw = w.At(i);
    if (e.IsArray()) {
      if (e.Size() != 2 && e.Size() != 3) Fail(aw, "expected [name, value] or [name, value, kind]");
      std::uint8_t kind = e.Size() == 3 ? kindOf(e.Element(2), aw.At(2)) : std::uint8_t(AT_INSTANCE);
      Id name = NameId(e.Element(0), aw.At(0));
      add(name, TextId(e.Element(1), aw.At(1)), kind);
    } else if (e.IsObject()) {
      static constexpr std::string_view kKeys[] = {"name", "value", "kind"};
      std::optional<Value> m[3];
      Members(e, aw, kKeys, m);
      if (!m[0]) Fail(aw, "an attribute needs a \"name\"");
      if (!m[1]) Fail(aw, "an attribute needs a \"value\"");
      std::uint8_t kind = m[2] ? kindOf(*m[2], aw.Key("kind")) : std::uint8_t(AT_INSTANCE);
      Id name = NameId(*m[0], aw.Key("name"));
      add(name, TextId(*m[1], aw.Key("value")), kind);
    } else {
      Fail(aw, std::string("expected an attribute, found ") + TypeName(e.Type()));
    }
  });
  return range;
}

// The group names a net or component lists, resolved with the block.
Range Loader::ReadGroupRefs(const Value& j, const Where& w) {
  Range range{static_cast<Id>(m_raw.size()), 0};
  Array(j, w);
  j.ForEachElement([&](std::size_t i, const Value& e) {
    // Each name is kept with its position in the list. The range points into m_raw, so the names
    // of one list must be appended without others in between.
    m_raw.push_back(RawRef{TextId(e, w.At(i)), static_cast<std::uint32_t>(i), RefForm::Group});
    ++range.count;
  });
  return range;
}

// The members of a port or list-form pin object besides its name (in the
// order of kTerminalKeys); gives its "index", if any.
const Value* Loader::ReadTerminal(TerminalRec& rec, const std::optional<Value>* m, const Where& w) {
  // The slots are 1 type, 2 width, 3 to 6 the connection, 7 attributes and 8 index; the caller has
  // dealt with the name in slot 0. The pointer returned leads into "m", which must outlive its use
  // in SetIndex.
  if (m[1]) rec.type = PinType(*m[1], w.Key("type"));
  if (m[7]) {
    const Range attrs = ReadAttributes(*m[7], w.Key("attributes"));
    // Attributes of pins and ports are kept aside, and an entry is made only when the file gives
    // some. The record holds the entry's position.
    rec.extra = static_cast<Id>(m_snap->termExtras.size());
    m_snap->termExtras.push_back(TermExtra{Range{}, attrs});
  }
  const std::optional<Value> conn[4] = {m[3], m[4], m[5], m[6]};
  ReadConnection(rec, conn, w);
  if (m[2]) {
    rec.width = static_cast<int>(Integer(*m[2], w.Key("width"), 1, 1 << 20));
    rec.flags |= kWidthGiven;
  }
  return m[8] ? &*m[8] : nullptr;
}

// "net", "nets", "bus", "buses" of a pin or port, kept as names until the
// block is complete (ResolveTerminal).
void Loader::ReadConnection(TerminalRec& rec, const std::optional<Value> (&conn)[4], const Where& w) {
  static constexpr std::string_view kKeys[] = {"net", "nets", "bus", "buses"};
  static const RefForm kForms[] = {RefForm::Net, RefForm::Nets, RefForm::Bus, RefForm::Buses};
  rec.nets = Range{static_cast<Id>(m_raw.size()), 0};
  for (int k = 0; k < 4; ++k) {
    if (!conn[k]) continue;
    // Set even if the value is null, so that a connection stated as empty differs from one that is
    // not mentioned.
    rec.flags |= kConnectionGiven;
    auto add = [&](const Value& v, const Where& vw, std::size_t pos) {
      if (v.IsNull()) return;
      Id name = TextId(v, vw);
      // A null or a name with id 0 adds no entry, but the positions of the others stay as they are
      // in the file. "nets": ["A", null, "B"] gives two entries, at positions 0 and 2.
      if (name == 0) return;
      m_raw.push_back(RawRef{name, static_cast<std::uint32_t>(pos), kForms[k]});
      ++rec.nets.count;
    };
    Where kw = w.Key(kKeys[k]);
    if (k == 1 || k == 3) {
      Array(*conn[k], kw);
      conn[k]->ForEachElement([&](std::size_t i, const Value& e) { add(e, kw.At(i), i); });
    } else {
      add(*conn[k], kw, 0);
    }
  }
}

void Loader::ReadSnapshotName(const Value& j, const Where& w) {
  std::string name(NonEmptyText(j, w));
  // Names must be unique among all snapshots of the file. This runs only for a "name" in the file,
  // not for the name given to root-level blocks.
  if (!m_snapshotNames.insert(name).second) Fail(w, "snapshot " + Quote(name) + " is defined twice");
  m_snap->name = name;
}

void Loader::ReadBlockName(const Value& j, const Where& w) {
  BlockRec& block = Block();
  block.name = NameId(j, w);
  // Components find their child block through this map once the snapshot is complete. The emplace
  // also detects a second block of the same name, in whichever order the two come.
  if (!m_snap->blockByName.emplace(block.name, m_blockId).second)
    Fail(w, "block " + Quote(TextOf(block.name)) + " is defined twice");
  block.config.name = block.name;
  m_snap->defs[block.def].name = block.name;
  m_blockHasName = true;
}

void Loader::ReadGroup(const Value& g, const Where& gw) {
  Object(g, gw);
  static constexpr std::string_view kKeys[] = {"name", "type", "id", "attributes", "index"};
  std::optional<Value> m[5];
  Members(g, gw, kKeys, m);
  // The id is the place the record will have in the list once it is appended at the end. No other
  // group may be appended in between. Nets, buses, ports, pins and components follow the same
  // rule.
  const Id id = Count(m_snap->groups, gw);
  if (!m[0]) Fail(gw, "a group needs a \"name\"");
  Id name = NameId(*m[0], gw.Key("name"));
  if (!m_groupOf.emplace(name, id).second) Fail(gw.Key("name"), "group " + Quote(TextOf(name)) + " is defined twice");
  GroupRec group;
  group.name = name;
  group.block = m_blockId;
  if (m[1]) group.type = static_cast<std::uint8_t>(Enum(*m[1], gw.Key("type"), kGroupTypes, "group type", 255));
  group.attrs = Range{static_cast<Id>(m_snap->attrs.size()), 0};
  if (m[2]) {
    // The "id" is stored as an attribute and comes first. ReadAttributes appends right behind it,
    // so one range covers both: an id and two attributes give a count of 3.
    const Id idName = Intern("$$Internal_ID");
    m_snap->attrs.push_back(AttrRec{idName, AT_INSTANCE, TextId(*m[2], gw.Key("id"))});
    group.attrs.count = 1;
  }
  if (m[3]) group.attrs.count += ReadAttributes(*m[3], gw.Key("attributes")).count;
  SetIndex(group, OT_GROUP, m_blockNumber, m[4] ? &*m[4] : nullptr, gw.Key("index"), Ref(OT_GROUP, id));
  m_snap->groups.push_back(group);
}

void Loader::ReadNet(const Value& j, const Where& w, std::size_t position) {
  const Id id = Count(m_snap->nets, w);
  NetRec net;
  net.block = m_blockId;
  net.view = static_cast<int>(position);
  const Value* index = nullptr;
  // Declared outside the branch because "index" may point into it and is still used by SetIndex at
  // the end.
  std::optional<Value> m[8];
  if (j.IsText()) {
    net.label = NameId(j, w);
    net.flags |= kAsText;
  } else {
    Object(j, w);
    static constexpr std::string_view kKeys[] = {"label", "global", "type", "attributes", "index", "groups", "view", "name"};
    Members(j, w, kKeys, m);
    if (!m[0]) Fail(w, "a net needs a \"label\"");
    net.label = NameId(*m[0], w.Key("label"));
    if (m[2]) net.type = EnumSet(*m[2], w.Key("type"), kNetTypes, "net type");
    if (m[1]) net.global = Bool(*m[1], w.Key("global"));
    if (m[3]) net.attrs = ReadAttributes(*m[3], w.Key("attributes"));
    if (m[6]) net.view = static_cast<int>(Integer(*m[6], w.Key("view"), 0, 0x7FFFFFFF));
    if (m[7]) net.drawnName = TextId(*m[7], w.Key("name"));
    if (m[4]) index = &*m[4];
    if (m[5]) {
      m_snap->netGroups[id] = ReadGroupRefs(*m[5], w.Key("groups"));  // names until the block is complete
      net.flags |= kOwnGroups;
    }
  }
  // The flag and the type bit are brought into line, and either one is enough: a net of type
  // "global" is global even with "global": false. Every net is a signal as well, whatever its type
  // says.
  if (net.type & Bit(NT_GLOBAL)) net.global = true;
  if (net.global) net.type |= Bit(NT_GLOBAL);
  net.type |= Bit(NT_SIGNAL);
  // The label stands in when no drawn name was given or its text has id 0.
  if (net.drawnName == 0) net.drawnName = net.label;
  SetIndex(net, OT_NET, m_blockNumber, index, w.Key("index"), Ref(OT_NET, id));
  m_snap->nets.push_back(net);
}

void Loader::ReadBus(const Value& j, const Where& w) {
  Object(j, w);
  static constexpr std::string_view kKeys[] = {"label", "nets", "width", "attributes", "index", "offset"};
  std::optional<Value> m[6];
  Members(j, w, kKeys, m);
  const Id id = Count(m_snap->buses, w);
  BusRec bus;
  bus.block = m_blockId;
  if (!m[0]) Fail(w, "a bus needs a \"label\"");
  bus.label = NameId(*m[0], w.Key("label"));
  if (!m[1]) Fail(w, "bus " + Quote(TextOf(bus.label)) + " needs its member \"nets\"");
  Where nw = w.Key("nets");
  Array(*m[1], nw);
  // The bus keeps the names of its nets in their order; they become references when the block is
  // complete. That way a bus may stand before the nets it lists.
  bus.members = Range{static_cast<Id>(m_raw.size()), 0};
  m[1]->ForEachElement([&](std::size_t i, const Value& e) {
    m_raw.push_back(RawRef{TextId(e, nw.At(i)), static_cast<std::uint32_t>(i), RefForm::Member});
    ++bus.members.count;
  });
  if (m[2]) {
    bus.width = static_cast<int>(Integer(*m[2], w.Key("width"), 1, 1 << 20));
    // The flag tells a width stated in the file from the default in the record.
    bus.flags |= kWidthGiven;
  }
  if (m[3]) bus.attrs = ReadAttributes(*m[3], w.Key("attributes"));
  if (m[5]) bus.firstBit = static_cast<int>(Integer(*m[5], w.Key("offset"), 0, 1 << 20));
  SetIndex(bus, OT_BUS, m_blockNumber, m[4] ? &*m[4] : nullptr, w.Key("index"), Ref(OT_BUS, id));
  m_snap->buses.push_back(bus);
}

void Loader::ReadPort(const Value& j, const Where& w) {
  const Id id = Count(m_snap->ports, w);
  PortRec port;
  port.block = m_blockId;
  const Value* index = nullptr;
  std::optional<Value> m[std::size(kTerminalKeys)];
  if (j.IsText()) {
    port.name = NameId(j, w);
    port.flags |= kAsText;
    // A port given as a text has a name and no stated connection. Its range is empty but starts at
    // a valid place, and kConnectionGiven stays unset.
    port.nets = Range{static_cast<Id>(m_raw.size()), 0};
  } else {
    Object(j, w);
    Members(j, w, kTerminalKeys, m);
    if (!m[0]) Fail(w, "a port needs a \"name\"");
    port.name = NameId(*m[0], w.Key("name"));
    index = ReadTerminal(port, m, w);
  }
  SetIndex(port, OT_PORT, m_blockNumber, index, w.Key("index"), Ref(OT_PORT, id));
  m_snap->ports.push_back(port);
}

// A pin: a name alone, the short form (a net or bus name, or null), or the
// members of the list form (`m`, in the order of kTerminalKeys).
void Loader::ReadPin(CompRec& comp, Id name, const Value* shortForm, const std::optional<Value>* m, const Where& w) {
  const Id id = Count(m_snap->pins, w);
  PinRec pin;
  pin.name = name;
  // The component is appended after its pins, so the present size of the list is the id it will
  // get. If 5 components are stored, the pins of the sixth refer to id 5.
  pin.comp = static_cast<Id>(m_snap->comps.size());
  pin.nets = Range{static_cast<Id>(m_raw.size()), 0};
  const Value* index = nullptr;
  if (m) {
    index = ReadTerminal(pin, m, w);
  } else if (shortForm && !shortForm->IsNull()) {
    // The short form: the text names a net, or else a bus.
    Id label = TextId(*shortForm, w);
    if (label != 0) {
      // Whether the text means a net or a bus can't be known yet, since either may be defined
      // later in the block. RefForm::Short leaves that to the resolving step.
      m_raw.push_back(RawRef{label, 0, RefForm::Short});
      pin.nets.count = 1;
    }
  }
  SetIndex(pin, OT_PIN, m_blockNumber, index, w.Key("index"), Ref(OT_PIN, id));
  m_snap->pins.push_back(pin);
  ++comp.pins.count;
}

void Loader::ReadComp(const Value& j, const Where& w, std::size_t position) {
  Object(j, w);
  static constexpr std::string_view kKeys[] = {"label",  "name", "type", "block", "partition", "attributes",
                                      "pins",   "groups", "view", "port", "index"};
  std::optional<Value> m[11];
  Members(j, w, kKeys, m);
  const Id id = Count(m_snap->comps, w);
  CompRec comp;
  comp.block = m_blockId;
  comp.view = static_cast<int>(position);
  if (!m[0]) Fail(w, "a component needs a \"label\"");
  comp.label = NameId(*m[0], w.Key("label"));
  if (m[3]) {
    comp.child = NameId(*m[3], w.Key("block"));  // the block's name until the snapshot is complete
    comp.flags |= kHasChild;
  }
  if (m[2]) {
    // A type that includes "block" needs a child, but a child may be given with other types. If
    // the type is absent, having a child decides between block and leaf.
    comp.type = EnumSet(*m[2], w.Key("type"), kCompTypes, "component type");
    if ((comp.type & Bit(CT_BLOCK)) && !(comp.flags & kHasChild))
      Fail(w, "component " + Quote(TextOf(comp.label)) + " is a block instance without a \"block\"");
  } else {
    comp.type = Bit((comp.flags & kHasChild) ? CT_BLOCK : CT_LEAF);
  }
  if (m[1]) {
    comp.name = TextId(*m[1], w.Key("name"));
  } else {
    // A block instance takes the name of its block and a leaf its own label. At this point "child"
    // still holds the id of a name, which is why it can be copied.
    comp.name = (comp.flags & kHasChild) ? comp.child : comp.label;
  }
  if (m[4]) comp.partition = TextId(*m[4], w.Key("partition"));
  if (m[5]) comp.attrs = ReadAttributes(*m[5], w.Key("attributes"));
  if (m[8]) comp.view = static_cast<int>(Integer(*m[8], w.Key("view"), 0, 0x7FFFFFFF));
  if (m[7]) {
    m_snap->compGroups[id] = ReadGroupRefs(*m[7], w.Key("groups"));  // names until the block is complete
    comp.flags |= kOwnGroups;
  }
  SetIndex(comp, OT_COMP, m_blockNumber, m[10] ? &*m[10] : nullptr, w.Key("index"), Ref(OT_COMP, id));
  if (m[9]) {
    m_snap->compPorts[id] = TextId(*m[9], w.Key("port"));  // the port's name until the block is complete
    comp.flags |= kClaimsPort;
  }
  // The range starts at the present end of the pin list and ReadPin raises its count. The pins of
  // one component therefore lie together, and nothing else may add pins before this method ends.
  comp.pins = Range{static_cast<Id>(m_snap->pins.size()), 0};
  if (m[6]) {
    Where pw = w.Key("pins");
    const Value& pins = *m[6];
    if (pins.IsObject()) {
      comp.flags |= kPinsAsObject;
      // One stamp serves for the whole loop. That holds because ReadPin in the short form reads no
      // attributes; a call of ReadAttributes on an object would raise the stamp and make FirstUse
      // forget the earlier pins.
      ++m_stamp;
      pins.ForEachMember([&](std::string_view key, const Value& value) {
        if (key.empty()) Fail(pw.Key(key), "a pin needs a name");
        Id name = Intern(key, value.KeyHash());
        if (!FirstUse(name)) Fail(pw.Key(key), "key " + Quote(key) + " is given twice");
        // The value is a net or bus name or null. A type, width or attributes of a pin need the
        // list form.
        ReadPin(comp, name, &value, nullptr, pw.Key(key));
      });
    } else {
      Array(pins, pw);
      pins.ForEachElement([&](std::size_t i, const Value& e) {
        Where iw = pw.At(i);
        if (e.IsText()) {
          ReadPin(comp, NameId(e, iw), nullptr, nullptr, iw);
          return;
        }
        Object(e, iw);
        std::optional<Value> members[std::size(kTerminalKeys)];
        Members(e, iw, kTerminalKeys, members);
        if (!members[0]) Fail(iw, "a pin needs a \"name\"");
        ReadPin(comp, NameId(*members[0], iw.Key("name")), nullptr, members, iw);
      });
    }
  }
  // Appended last, because the pins above took their component id from the size of this list.
  m_snap->comps.push_back(comp);
}

}  // namespace load

// The text is parsed where it lies and must stay valid until this returns. The source name is used
// for the messages and kept as the database's file. The source is declared first, as the loader
// refers to it while it runs.
std::unique_ptr<Database> LoadDatabase(std::string_view text, const std::string& sourceName) {
  load::Source source(text);
  return load::Loader(source, sourceName).Run();
}

std::unique_ptr<Database> LoadDatabase(std::FILE* file, const std::string& sourceName) {
  load::Source source(file);
  return load::Loader(source, sourceName).Run();
}

}  // namespace Kelmar::detail
