#pragma once
// Vector value texts: comma lists (a,b,c), bracketed ranges with steps and
// radixes (D[7:0], D[0:7:2], X[F:C/H]), several ranges in one item
// (A[0:1]B[0:2], the rightmost varying fastest) and repeated brace groups
// ({a,b}3). VectorValueCount tells how many values a text stands for;
// NextVectorValue produces them one at a time into a caller-owned state.
#include <string>
#include <string_view>
#include <vector>

namespace vhdlams {

// Why a text was refused (0: it was not).
enum VectorStatus : int {
  kVectorOk = 0,
  kVectorUnbalanced = 1,     // unbalanced or nested brackets or braces, or an empty text
  kVectorBadCharacter = 2,   // a character not allowed in a range specification
  kVectorBadField = 3,       // an empty field, too many colons or radix suffixes, a bad repeat count
  kVectorBadDigit = 4,       // a digit not allowed in the radix
  kVectorTooLarge = 5,       // a value above 32767, a field over 18 characters, 65536 values or more
  kVectorZeroStep = 6,       // a step of 0
  kVectorMissingText = 7,    // no text
  kVectorNoRoom = 8,         // the value does not fit the caller's buffer (not reached with strings)
};

// The number of values of `text`; 0 when it is malformed or stands for 65536
// values or more (`status`, when given, tells why).
int VectorValueCount(std::string_view text, VectorStatus* status = nullptr);

namespace detail {
struct VectorRange {
  long long from = 0;
  long long to = 0;
  long long step = 1;  // positive; the values run from `from` towards `to`
  int radix = 10;
  int width = 0;       // zero-padded to this many characters; 0: not padded
};
struct VectorSegment {
  std::string literal;  // the text before the range
  bool hasRange = false;
  VectorRange range;
};
struct VectorItem {
  std::vector<VectorSegment> segments;  // a plain item
  std::vector<VectorItem> inner;        // a group item: its items, `repeat` times
  int repeat = 0;                       // 0 for a plain item
};
}  // namespace detail

// The iteration over the values of one text. Made from the text, then passed
// to NextVectorValue until that returns false.
class VectorValueState {
 public:
  explicit VectorValueState(std::string_view text) : text_(text) {}

  // Why the iteration ended early (kVectorOk while it runs and after the last value).
  VectorStatus Status() const { return status_; }
  // The item of the value produced last: the literal text of its first
  // segment (the base name of D[7:0] is "D") and the start value of that
  // segment's range (7; 0 when it has none).
  std::string_view FirstSegmentText() const;
  long long FirstSegmentStart() const;
  bool FirstSegmentHasRange() const;

 private:
  friend bool NextVectorValue(VectorValueState& state, std::string& value);
  bool Start();
  const detail::VectorItem* CurrentPlainItem() const;
  void AdvanceItem();

  std::string text_;
  VectorStatus status_ = kVectorOk;
  bool started_ = false;
  bool finished_ = false;
  std::vector<detail::VectorItem> items_;
  std::size_t item_ = 0;         // top-level item
  int repeatsLeft_ = 0;          // of the current group item
  std::size_t innerItem_ = 0;    // inside the current group item
  std::vector<long long> current_;  // odometer of the current plain item, one value per segment
  const detail::VectorItem* produced_ = nullptr;
};

// Writes the next value of the text into `value` and returns true; false
// after the last value or when the text is malformed (state.Status() says why).
bool NextVectorValue(VectorValueState& state, std::string& value);

}  // namespace vhdlams
