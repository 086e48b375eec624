#pragma once
// The automation protocol between a program and the schematic editor's
// automation server: the names, ids and handshake constants both sides share,
// and the reading of the server's answers. docs/automation.md describes it
// for an editor that serves it.
//
// Requests are lines of UTF-8 text ending in LF ("OPEN" is followed by its
// text); each gets one answer line: "OK", "OK <value>" or "ERROR <reason>".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace automation {

// The server's name: the socket in the user's private socket folder.
inline constexpr std::string_view kProgId = "Penmark.Application.31";
// The editor's application interface, named by the greeting.
inline constexpr std::string_view kApplicationIid = "{EA4ABD71-84B0-11CE-8237-00001B4D36B5}";
// The editor's conversion object, asked for after the greeting.
inline constexpr std::string_view kConversionIid = "{8E0609DD-208C-42B6-A1B0-00DAA3E45423}";

// Request words.
inline constexpr std::string_view kHello = "HELLO";
inline constexpr std::string_view kConversion = "CONVERSION";
inline constexpr std::string_view kHandshake = "HANDSHAKE";
inline constexpr std::string_view kOpen = "OPEN";
inline constexpr std::string_view kClose = "CLOSE";

// The handshake: the server answers "HANDSHAKE 0" with a challenge and then
// expects "HANDSHAKE <EditorHandshakeAnswer(challenge)>". These are a
// protocol's constants, not a secret. For every 32-bit challenge
// (challenge * factor + addend) / divisor stays inside the 32-bit range.
inline constexpr double kHandshakeFactor = 7.0;
inline constexpr double kHandshakeAddend = 1013.0;
inline constexpr double kHandshakeDivisor = 11.0;

// v = the scaled challenge truncated toward zero; the answer is v shifted
// left by 16 bits OR-ed with v shifted right arithmetically by 16 bits (a
// negative v leaves all ones in the high half).
std::int32_t EditorHandshakeAnswer(std::int32_t challenge);

// The longest answer line a client accepts.
inline constexpr std::size_t kMaxAnswerLine = 4096;

// One answer line: "OK" or "ERROR", and the text after the word and one blank.
struct Answer {
  bool ok = false;
  std::string value;
};

// The answer in `line` (without its LF; a CR before it is dropped), or nothing
// when the line is neither "OK..." nor "ERROR...".
std::optional<Answer> ParseAnswer(std::string_view line);

// A decimal signed 32-bit number, the whole text.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// "TRUE" or "FALSE", the whole text.
std::optional<bool> ParseBool(std::string_view text);

// Collects bytes as they arrive and hands out whole lines, none longer than
// `limit` (a longer one is an error: the peer is not speaking the protocol).
class LineBuffer {
 public:
  enum class Status { kLine, kNeedMore, kTooLong };

  explicit LineBuffer(std::size_t limit = kMaxAnswerLine) : limit_(limit) {}
  void Append(std::string_view bytes) { pending_.append(bytes); }
  // kLine puts the next line (without LF) into `line`.
  Status Take(std::string& line);
  // Takes `count` bytes of the data after the lines taken so far, once that many have arrived.
  bool TakeBytes(std::size_t count, std::string& bytes);
  std::size_t Pending() const { return pending_.size(); }

 private:
  std::size_t limit_;
  std::string pending_;
};

}  // namespace automation
