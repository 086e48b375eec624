// Parsing, counting and expansion of vector value texts.
#include "vhdlams/vector_values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vhdlams {
namespace {

using detail::VectorItem;
using detail::VectorRange;
using detail::VectorSegment;

// ReadNumber reports kVectorTooLarge above this value, and IsPlainNumber leaves a larger bracketed
// number as literal text.
constexpr long long kMaxValue = 32767;
// Counts saturate here and a saturated count is refused, so an accepted text expands to at most
// 65535 values.
constexpr long long kCountLimit = 65536;
constexpr std::size_t kMaxFieldLength = 18;
// The length includes a minus sign and keeps the strtoll call in IsPlainNumber well inside the
// range of long long.
constexpr std::size_t kMaxPlainNumberLength = 17;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOpening(char c) { return c == '[' || c == '(' || c == '<'; }
bool IsClosing(char c) { return c == ']' || c == ')' || c == '>'; }
char ClosingOf(char c) { return c == '[' ? ']' : c == '(' ? ')' : '>'; }
bool IsSuffixSeparator(char c) { return c == '/' || c == '\\'; }

int RadixOf(char letter) {
  switch (letter) {
    case 'B': case 'b': return 2;
    case 'O': case 'o': return 8;
    case 'D': case 'd': return 10;
    case 'H': case 'h': return 16;
    default: return 0;
  }
}

// Looks at the last two characters alone, so "/H" by itself qualifies and ParseRange then rejects
// the empty field before it.
bool HasRadixSuffix(std::string_view content) {
  return content.size() >= 2 && IsSuffixSeparator(content[content.size() - 2]) && RadixOf(content.back()) != 0;
}

// Separates "[5]" or "[-5]", which are ranges of one value, from "[32768]", which exceeds
// kMaxValue and stays literal text.
bool IsPlainNumber(std::string_view content) {
  std::string_view digits = content;
  if (!digits.empty() && digits[0] == '-') digits.remove_prefix(1);
  if (digits.empty() || content.size() > kMaxPlainNumberLength) return false;
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
  return std::strtoll(std::string(content).c_str(), nullptr, 10) <= kMaxValue;
}

// Whether bracketed content is a range specification rather than plain text.
bool IsRangeSpecification(std::string_view content) {
  return content.find(':') != std::string_view::npos || HasRadixSuffix(content) || IsPlainNumber(content);
}

// Accepts the characters of all radixes at once, H and O included. A field such as "1H" therefore
// passes here and fails in ReadNumber as a bad digit, not as a bad character.
bool IsFieldCharacter(char c) {
  return c == '-' || IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'H' || c == 'h' ||
         c == 'O' || c == 'o';
}

// The 99 lies above every supported radix, so callers need just the one test against the radix.
int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// A sign is understood in radix 10 alone; elsewhere '-' maps to 99 and is a bad digit. The field
// must not be empty on entry, which ParseRange checks first.
VectorStatus ReadNumber(std::string_view field, int radix, long long& value) {
  bool negative = false;
  if (radix == 10 && field[0] == '-') {
    negative = true;
    field.remove_prefix(1);
  }
  if (field.empty()) return kVectorBadDigit;
  value = 0;
  for (const char c : field) {
    const int digit = DigitValue(c);
    if (digit >= radix) return kVectorBadDigit;
    // Stopping here prevents overflow while later characters still get checked: "40000A" in
    // decimal is a bad digit, not too large.
    if (value <= kMaxValue) value = value * radix + digit;  // beyond the limit only the digits are checked
  }
  if (negative) value = -value;
  return value > kMaxValue ? kVectorTooLarge : kVectorOk;
}

// Peels off the radix suffix, splits the rest at colons into from:to:step and converts each field
// in that radix. "0:F:5/H" gives from 0, to 15 and step 5. Without a suffix range.radix keeps the
// value it came with.
VectorStatus ParseRange(std::string_view content, VectorRange& range) {
  std::string_view body = content;
  if (HasRadixSuffix(content)) {
    range.radix = RadixOf(content.back());
    body.remove_suffix(2);
  }
  // The suffix belongs at the very end and covers all fields. "0/H:F/H" still holds a separator
  // with a radix letter here and is a bad field; a separator followed by anything else is a bad
  // character.
  for (std::size_t i = 0; i < body.size(); ++i)
    if (IsSuffixSeparator(body[i]))
      return i + 1 < body.size() && RadixOf(body[i + 1]) != 0 ? kVectorBadField : kVectorBadCharacter;
  std::vector<std::string_view> fields;
  // A trailing colon yields an empty last field, so "0:" is refused below instead of being read as
  // "0".
  for (std::size_t start = 0;;) {
    const std::size_t colon = body.find(':', start);
    fields.push_back(body.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (fields.size() > 3) return kVectorBadField;
  for (std::string_view field : fields) {
    if (field.empty()) return kVectorBadField;
    if (!std::all_of(field.begin(), field.end(), IsFieldCharacter)) return kVectorBadCharacter;
    if (field.size() > kMaxFieldLength) return kVectorTooLarge;
  }
  // The last entry is the step used when the text gives none.
  long long values[3] = {0, 0, 1};
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (const VectorStatus status = ReadNumber(fields[i], range.radix, values[i]); status != kVectorOk) return status;
  range.from = values[0];
  range.to = fields.size() > 1 ? values[1] : values[0];
  if (values[2] == 0) return kVectorZeroStep;
  // The sign of the step is dropped because the direction comes from comparing the bounds: "7:0:2"
  // runs 7, 5, 3, 1.
  range.step = std::llabs(values[2]);

  // Zero padding when a bound is written with a leading 0.
  const std::string_view fromField = fields[0];
  const std::string_view toField = fields.size() > 1 ? fields[1] : fields[0];
  // A lone "0" asks for no padding, so "0:15" sets no width while "00:15" sets width 2.
  const auto leadingZero = [](std::string_view field) {
    if (!field.empty() && field[0] == '-') field.remove_prefix(1);
    return field.size() > 1 && field[0] == '0';
  };
  // The width is the longer field as written, minus sign included: "-01:10" gives 3, and -1 prints
  // as "-01".
  if (leadingZero(fromField) || leadingZero(toField))
    range.width = static_cast<int>(std::max(fromField.size(), toField.size()));
  return kVectorOk;
}

// A plain item: literal text and range specifications.
VectorStatus ParsePlainItem(std::string_view item, VectorItem& out) {
  // A segment is literal text with at most one range after it. "A[0:3]B" becomes "A" with a range,
  // then "B" without one.
  VectorSegment segment;
  for (std::size_t i = 0; i < item.size(); ++i) {
    const char c = item[i];
    // A closing bracket that matches an opening one is skipped with it below, so one met here has
    // no partner.
    if (c == '{' || c == '}' || IsClosing(c)) return kVectorUnbalanced;
    if (!IsOpening(c)) {
      segment.literal += c;
      continue;
    }
    const char closing = ClosingOf(c);
    std::size_t end = i + 1;
    for (; end < item.size() && item[end] != closing; ++end)
      if (IsOpening(item[end]) || item[end] == '{' || item[end] == '}') return kVectorUnbalanced;
    if (end >= item.size()) return kVectorUnbalanced;
    const std::string_view content = item.substr(i + 1, end - i - 1);
    if (IsRangeSpecification(content)) {
      segment.hasRange = true;
      if (const VectorStatus status = ParseRange(content, segment.range); status != kVectorOk) return status;
      out.segments.push_back(std::move(segment));
      // The old segment was moved from and must be fresh before more text is added to it.
      segment = VectorSegment();
    } else {
      // Brackets that hold no range stay in the text, so "A[x]" is one literal.
      segment.literal.append(item.substr(i, end - i + 1));
    }
    i = end;
  }
  // Leaves at least one segment in the item, which the front() calls in VectorValueState rely on.
  if (!segment.literal.empty() || out.segments.empty()) out.segments.push_back(std::move(segment));
  return kVectorOk;
}

// Empty entries between commas are skipped, so "A,,B" has two items. A text or group without any
// item fails, which guarantees that items_[0] and inner[0] exist after success.
VectorStatus ParseList(std::string_view text, bool insideGroup, std::vector<VectorItem>& items) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ',') {
      ++i;
      continue;
    }
    VectorItem item;
    if (text[i] == '{') {
      if (insideGroup) return kVectorUnbalanced;
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) return kVectorUnbalanced;
      const std::size_t nested = text.find('{', i + 1);
      if (nested != std::string_view::npos && nested < close) return kVectorUnbalanced;
      std::size_t end = close + 1;
      long long repeat = 0;
      // Saturating keeps a long run of digits from overflowing; the limit itself is refused as too
      // large below.
      for (; end < text.size() && IsDigit(text[end]); ++end) repeat = std::min(repeat * 10 + (text[end] - '0'), kCountLimit);
      // The repeat count is mandatory and positive: "{A}" and "{A}0" both fail.
      if (end == close + 1 || repeat == 0) return kVectorBadField;
      if (end < text.size() && text[end] != ',') return kVectorBadField;
      if (repeat >= kCountLimit) return kVectorTooLarge;
      item.repeat = static_cast<int>(repeat);
      if (const VectorStatus status = ParseList(text.substr(i + 1, close - i - 1), true, item.inner); status != kVectorOk)
        return status;
      i = end;
    } else {
      const std::size_t end = std::min(text.find(',', i), text.size());
      if (const VectorStatus status = ParsePlainItem(text.substr(i, end - i), item); status != kVectorOk) return status;
      i = end;
    }
    items.push_back(std::move(item));
  }
  return items.empty() ? kVectorUnbalanced : kVectorOk;
}

// Both ends count and the division drops an incomplete last step: 7:0:2 gives 7 / 2 + 1 = 4.
// ParseRange has excluded a zero step.
long long RangeCount(const VectorRange& range) {
  return std::llabs(range.to - range.from) / range.step + 1;
}

// The count of items, saturated at the limit.
long long CountItems(const std::vector<VectorItem>& items) {
  long long total = 0;
  for (const VectorItem& item : items) {
    long long count = 1;
    if (item.repeat > 0) {
      // A repeat above zero marks a group. {A[0:1],B}3 counts (2 + 1) * 3 = 9, and with both
      // factors bounded the product cannot overflow.
      count = std::min(CountItems(item.inner) * item.repeat, kCountLimit);
    } else {
      // Ranges in one item combine freely, so A[0:3]B[0:1] counts 4 * 2 = 8.
      for (const VectorSegment& segment : item.segments)
        if (segment.hasRange) count = std::min(count * RangeCount(segment.range), kCountLimit);
    }
    total = std::min(total + count, kCountLimit);
  }
  return total;
}

// VectorValueCount and Start both go through here, so they accept the same texts. On failure items
// may be partly filled.
VectorStatus ParseAndCount(std::string_view text, std::vector<VectorItem>& items, long long& count) {
  count = 0;
  if (text.empty()) return kVectorUnbalanced;
  if (const VectorStatus status = ParseList(text, false, items); status != kVectorOk) return status;
  count = CountItems(items);
  return count >= kCountLimit ? kVectorTooLarge : kVectorOk;
}

// Binary digits are built by hand, as printf has no widely available conversion for them; 5 with
// width 4 becomes "0101". Non-decimal numbers are not negative here, since ReadNumber takes a sign
// in decimal alone.
void AppendNumber(std::string& out, const VectorRange& range, long long number) {
  if (range.radix == 2) {
    std::string digits;
    for (unsigned long long n = static_cast<unsigned long long>(number); n != 0; n >>= 1) digits.insert(0, 1, n & 1 ? '1' : '0');
    if (digits.empty()) digits = "0";
    if (static_cast<int>(digits.size()) < range.width) digits.insert(0, range.width - digits.size(), '0');
    out += digits;
    return;
  }
  // A width of 0 pads nothing. Fields hold at most 18 characters, so the result fits the buffer.
  const char* format = range.radix == 8 ? "%0*llo" : range.radix == 16 ? "%0*llX" : "%0*lld";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, range.width, number);
  out += buffer;
}

}  // namespace

// The status pointer may be null. A result of 0 means failure, because an accepted text has at
// least one value.
int VectorValueCount(std::string_view text, VectorStatus* status) {
  std::vector<VectorItem> items;
  long long count = 0;
  const VectorStatus result = ParseAndCount(text, items, count);
  if (status) *status = result;
  return result == kVectorOk ? static_cast<int>(count) : 0;
}

// The view points into the parsed items, and is empty before the first value and after the last.
std::string_view VectorValueState::FirstSegmentText() const {
  return produced_ ? std::string_view(produced_->segments.front().literal) : std::string_view();
}

// Zero is also a possible start, so FirstSegmentHasRange is needed to tell it from no range.
long long VectorValueState::FirstSegmentStart() const {
  return produced_ && produced_->segments.front().hasRange ? produced_->segments.front().range.from : 0;
}

bool VectorValueState::FirstSegmentHasRange() const { return produced_ && produced_->segments.front().hasRange; }

bool VectorValueState::Start() {
  started_ = true;
  long long count = 0;
  status_ = ParseAndCount(text_, items_, count);
  if (status_ != kVectorOk) return false;
  item_ = 0;
  innerItem_ = 0;
  repeatsLeft_ = items_[0].repeat;
  return true;
}

// The result points into items_. A group's inner items are plain themselves, so one level of
// lookup is enough.
const VectorItem* VectorValueState::CurrentPlainItem() const {
  const VectorItem& item = items_[item_];
  return item.repeat > 0 ? &item.inner[innerItem_] : &item;
}

// Moves to the next plain item (through group repeats); finished after the last.
void VectorValueState::AdvanceItem() {
  // {A,B}2,C is visited as A, B, A, B, C: the inner index runs fastest, then the repeats, then the
  // outer item.
  const VectorItem& item = items_[item_];
  if (item.repeat > 0) {
    if (++innerItem_ < item.inner.size()) return;
    innerItem_ = 0;
    if (--repeatsLeft_ > 0) return;
  }
  if (++item_ >= items_.size()) {
    finished_ = true;
    return;
  }
  repeatsLeft_ = items_[item_].repeat;
}

// The first call parses the text; each successful call builds the current value and then steps
// ahead. finished_ may thus be set while the last value is returned, and the next call gives
// false. "A[0:1],B" yields A0, A1, B.
bool NextVectorValue(VectorValueState& state, std::string& value) {
  value.clear();
  if (!state.started_) {
    if (!state.Start()) state.finished_ = true;
    if (!state.finished_) {
      const VectorItem* item = state.CurrentPlainItem();
      state.current_.clear();
      // Segments without a range get an entry too, so current_[i] always belongs to segments[i].
      for (const VectorSegment& segment : item->segments) state.current_.push_back(segment.range.from);
    }
  }
  if (state.finished_) {
    state.produced_ = nullptr;
    return false;
  }
  const VectorItem* item = state.CurrentPlainItem();
  // Recorded before the advance so that the FirstSegment queries describe the value being
  // returned, not the next one.
  state.produced_ = item;
  for (std::size_t i = 0; i < item->segments.size(); ++i) {
    const VectorSegment& segment = item->segments[i];
    value += segment.literal;
    if (segment.hasRange) AppendNumber(value, segment.range, state.current_[i]);
  }
  // Advance the odometer, the rightmost range fastest.
  bool wrapped = true;
  // A range that wraps carries to the one on its left: [0:1][0:1] gives 00, 01, 10, 11. An item
  // without ranges stays wrapped and so yields one value.
  for (std::size_t i = item->segments.size(); i-- > 0 && wrapped;) {
    const VectorSegment& segment = item->segments[i];
    if (!segment.hasRange) continue;
    const VectorRange& range = segment.range;
    long long& current = state.current_[i];
    current += range.to >= range.from ? range.step : -range.step;
    // A step may jump past the bound: 0:5:2 gives 0, 2, 4, and 6 wraps.
    wrapped = range.to >= range.from ? current > range.to : current < range.to;
    if (wrapped) current = range.from;
  }
  if (wrapped) {
    state.AdvanceItem();
    // After the last item item_ is out of range, so CurrentPlainItem must not be called then.
    if (!state.finished_) {
      state.current_.clear();
      for (const VectorSegment& segment : state.CurrentPlainItem()->segments) state.current_.push_back(segment.range.from);
    }
  }
  return true;
}

}  // namespace vhdlams
