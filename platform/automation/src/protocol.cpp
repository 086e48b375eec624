/*
 * Turns protocol text into values and computes the handshake reply. LineBuffer gathers bytes and
 * cuts them into lines, ParseAnswer splits a line into verdict and value, and ParseInt32 and
 * ParseBool read that value. The parsers keep no state and report unsuitable text as nothing,
 * while LineBuffer carries bytes from one call to the next.
 */
#include "automation/protocol.h"

#include <charconv>
#include <cmath>

namespace automation {

std::int32_t EditorHandshakeAnswer(std::int32_t challenge) {
  // Doubles hold the product exactly where 32-bit arithmetic would overflow: 2147483647 * 7 needs
  // 34 bits.
  const double scaled = (static_cast<double>(challenge) * kHandshakeFactor + kHandshakeAddend) / kHandshakeDivisor;
  const auto v = static_cast<std::int32_t>(std::trunc(scaled));
  // Shifting as unsigned simply drops the upper half: 92 (0x5C) becomes 0x005C0000.
  const auto low = static_cast<std::uint32_t>(v) << 16;
  const auto high = static_cast<std::uint32_t>(v >> 16);  // arithmetic: a negative v fills with ones
  return static_cast<std::int32_t>(low | high);
}

std::optional<Answer> ParseAnswer(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  Answer answer;
  std::string_view rest;
  if (line.starts_with("OK")) {
    answer.ok = true;
    rest = line.substr(2);
  } else if (line.starts_with("ERROR")) {
    rest = line.substr(5);
  } else {
    return std::nullopt;
  }
  if (!rest.empty()) {
    if (rest.front() != ' ') return std::nullopt;  // "OKAY" is not "OK"
    rest.remove_prefix(1);
  }
  answer.value = std::string(rest);
  return answer;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  std::int32_t value = 0;
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> ParseBool(std::string_view text) {
  if (text == "TRUE") return true;
  if (text == "FALSE") return false;
  return std::nullopt;
}

LineBuffer::Status LineBuffer::Take(std::string& line) {
  const std::size_t end = pending_.find('\n');
  // Exactly limit_ bytes without an LF may still become a valid line, so only more than that is an
  // error.
  if (end == std::string::npos) return pending_.size() > limit_ ? Status::kTooLong : Status::kNeedMore;
  if (end > limit_) return Status::kTooLong;
  line.assign(pending_, 0, end);
  pending_.erase(0, end + 1);
  return Status::kLine;
}

bool LineBuffer::TakeBytes(std::size_t count, std::string& bytes) {
  if (pending_.size() < count) return false;
  bytes.assign(pending_, 0, count);
  pending_.erase(0, count);
  return true;
}

}  // namespace automation
