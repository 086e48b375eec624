#pragma once
// Net records and the tables that hold them. A `netdata` describes one net,
// bus, port, global net or reference terminal of the design: its names, its
// VHDL range, its kind, type, mode and default value. A `NetTable` owns its
// records, keyed by the name with its index contents removed (D[7:0] is kept
// under D[]), and visits them in the order they were added.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vhdlams/vhdl_names.h"

namespace vhdlams {

// The type names a record gets when nothing names its type. A record of the
// scalar type becomes the array type when its range grows.
struct DefaultTypes {
  std::string scalar = "std_logic";
  std::string array = "std_logic_vector";
};

// The object class a net is declared as.
enum NetKind : int { kSignal = 0, kTerminal = 1, kQuantity = 2, kAlias = 3 };

class netdata {
 public:
  netdata() = default;
  // The record of a name: its key, its VHDL identifier and its range (a comma
  // list a,b,c counts its values as a range 0 to n-1). A name whose index is
  // malformed (reported on standard error) is kept whole as an extended identifier.
  explicit netdata(std::string_view name);

  // Takes `name` as the VHDL name and checks its index syntax (reporting a fault).
  void SetVhdlName(std::string name);
  bool IsArray() const { return direction != kNoDirection; }
  // Widens the bounds to take in the range of `name` or, given, the single
  // `index`; a record of the scalar default type then gets the array default type.
  void UpdateRange(std::string_view name, std::optional<std::string_view> index, const DefaultTypes& types);
  // The range text from an index such as [7:0] or (7:0), written as it stands;
  // bounds and direction stay.
  void SetRangeFromIndex(std::string_view index);

  std::string key;        // the name without its index contents: the table key
  std::string text;       // the name as given
  std::string vhdlName;   // the legal VHDL identifier
  std::string rangeText;  // "(7 downto 0)"; empty for a scalar
  int left = 0;
  RangeDirection direction = kNoDirection;
  int right = 0;
  NetKind kind = kSignal;
  std::string type;        // VHDL type name
  std::string resolution;  // resolution function name
  std::string mode;        // port mode text
  std::string value;       // default value; for an alias the aliased net
  char supply = 0;              // '0' for a net of type ground or reference, '1' for one of type power
  bool isPort = false;          // port, domain or reference terminal: never widened, not declared as a signal
  bool isArrayElement = false;  // an element record such as D(3): not declared on its own
  // A std_logic output port (or its buffer) some of whose bits nothing in
  // its block drives: it defaults to 'Z', so that such a bit adds no value
  // to its net outside.
  bool floating = false;
};

// The records of a table, in the order they were added. They live in chunks
// of a fixed count, so that a record never moves and a table of a million
// nets costs one allocation per chunk, not one per record. A record is built
// in its chunk when it is added: a new chunk is raw memory, not a row of
// empty records to be overwritten.
class NetRecords {
 public:
  template <typename Record, typename Owner>
  class Iterator {
   public:
    Iterator(Owner* owner, std::size_t position) : owner_(owner), position_(position) {}
    Record& operator*() const { return (*owner_)[position_]; }
    Record* operator->() const { return &(*owner_)[position_]; }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return position_ == other.position_; }
    bool operator!=(const Iterator& other) const { return position_ != other.position_; }

   private:
    Owner* owner_;
    std::size_t position_;
  };

  NetRecords() = default;
  NetRecords(const NetRecords&) = delete;
  NetRecords& operator=(const NetRecords&) = delete;
  ~NetRecords() { clear(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  netdata& operator[](std::size_t position) { return chunks_[position / kChunk]->records[position % kChunk]; }
  const netdata& operator[](std::size_t position) const {
    return chunks_[position / kChunk]->records[position % kChunk];
  }
  netdata& emplace_back(netdata&& record) {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<Chunk>());
    netdata* slot = &chunks_[size_ / kChunk]->records[size_ % kChunk];
    new (slot) netdata(std::move(record));
    ++size_;
    return *slot;
  }
  void clear() {
    for (std::size_t position = 0; position < size_; ++position) (*this)[position].~netdata();
    chunks_.clear();
    size_ = 0;
  }
  Iterator<netdata, NetRecords> begin() { return {this, 0}; }
  Iterator<netdata, NetRecords> end() { return {this, size_}; }
  Iterator<const netdata, const NetRecords> begin() const { return {this, 0}; }
  Iterator<const netdata, const NetRecords> end() const { return {this, size_}; }

 private:
  static constexpr std::size_t kChunk = 128;
  // Storage for kChunk records; only the first size_ of the table's records are alive.
  struct Chunk {
    Chunk() {}
    ~Chunk() {}
    union {
      netdata records[kChunk];
    };
  };
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
};

class NetTable {
 public:
  // `types` (owned by the run) decides the type of a record whose range a lookup widens.
  explicit NetTable(const DefaultTypes& types) : types_(&types) {}
  NetTable(const NetTable&) = delete;
  NetTable& operator=(const NetTable&) = delete;

  // Stores the record under its key; a record of the same key is replaced in
  // its place. Records never move: references stay valid until RemoveAll.
  netdata& Add(netdata record);
  // Destroys every record.
  void RemoveAll();
  std::size_t Count() const { return records_.size(); }
  // Whether a key holds "[]" or "()": without one no indexed name is found.
  bool HasBusKeys() const { return busKeys_ != 0; }
  bool IsEmpty() const { return records_.empty(); }

  // Iteration in the order the keys were first added.
  netdata* First();
  netdata* Next();
  auto begin() { return records_.begin(); }
  auto end() { return records_.end(); }
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

  // The record at `position` in the order of adding.
  const netdata& At(std::size_t position) const { return records_[position]; }

  // The record stored under exactly this key.
  netdata* FindKey(std::string_view key) const;

  // Finds the record of a name: under its key (D[3] finds D[]), or for a bit
  // name with one run of digits under the bus keys ("D12" finds D[] or D()).
  // Unless the record is a port, its range is widened to take the name in.
  // A name whose index is malformed is a plain label, found under its whole key.
  bool Lookup(std::string_view name, netdata*& record);
  // The same matching, silent and without changing anything: the record, or null.
  netdata* Find(std::string_view name) const;
  // Whether the name is taken.
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // Whether the name, or where the table has bus keys the bus name[], is
  // taken: one hash for both forms of a plain name, and no text made.
  // `bitNames`: a plain name that reads as a bit of a bus key (D12 of D[])
  // counts as well.
  bool ContainsNameOrBus(std::string_view name, bool bitNames = true) const;

 private:
  netdata* Match(std::string_view name, bool widen) const;
  // A name without brackets as a bit of a bus key ("D12" finds D[] or D()).
  netdata* MatchBit(std::string_view name, bool widen) const;
  // The slot of the key head + tail in the open-addressing index: the one
  // holding it, or the empty one where it belongs.
  std::size_t Probe(std::string_view head, std::string_view tail, std::uint32_t hash) const;
  std::size_t Probe(std::string_view key, std::uint32_t hash) const { return Probe(key, {}, hash); }
  // The record stored under the key head + tail whose hash is `hash`, or null.
  netdata* FindKey(std::string_view head, std::string_view tail, std::uint32_t hash) const;
  void Grow();

  // A slot is 8 bytes: a table of millions of nets is probed at random, and
  // the smaller it is the fewer of its probes miss the processor's caches.
  struct Slot {
    std::uint32_t hash = 0;         // the key's hash, folded to 32 bits
    std::uint32_t position = kEmpty;  // into records_
  };
  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
  // Most look-ups of a large table ask for a name it does not hold (is an
  // instance label free?). A bit per hash value, four bits per slot, says
  // "surely absent" from a few hundred kilobytes that stay in the caches,
  // so such a look-up does not touch the index at all.
  bool MayHold(std::uint32_t hash) const {
    const std::size_t bit = hash & (mayHold_.size() * 64 - 1);
    return (mayHold_[bit / 64] >> (bit % 64)) & 1;
  }
  void Remember(std::uint32_t hash) {
    const std::size_t bit = hash & (mayHold_.size() * 64 - 1);
    mayHold_[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  // Keys that differ only by a closing "[]" or "()" (N, N[] and N()) hash
  // alike: the look-ups of one name under its forms then read one part of
  // the index, not two far apart.
  static std::uint32_t HashOf(std::string_view key);
  // Whether the key holds "[]" or "()": only such keys can answer a bit name.
  static bool IsBusKey(std::string_view key);

  const DefaultTypes* types_;
  NetRecords records_;
  std::vector<Slot> slots_;  // power-of-two size, at most half full
  std::vector<std::uint64_t> mayHold_;  // the bits of MayHold: slots_.size() / 16 words
  std::size_t busKeys_ = 0;  // keys for which IsBusKey holds
  std::size_t cursor_ = 0;
};

}  // namespace vhdlams
