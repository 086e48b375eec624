// The reader of settings strings.
#include "spicegui/switch_string.h"

#include <cstddef>

#include "spicegui/messages.h"

namespace wirebench {

namespace {

// A cursor over the text; blanks (the space character only) separate words.
class Words {
 public:
  // Keeps a view, not a copy: the text must outlive the cursor and the views it returns.
  explicit Words(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ >= text_.size(); }
  // Neither Peek nor Next checks the end; callers test AtEnd or AtWordEnd first.
  char Peek() const { return text_[at_]; }
  void SkipBlanks() {
    while (!AtEnd() && text_[at_] == ' ') ++at_;
  }
  char Next() { return text_[at_++]; }
  bool AtWordEnd() const { return AtEnd() || text_[at_] == ' '; }
  // The characters up to the next blank or the end.
  std::string_view RestOfWord() {
    const std::size_t start = at_;
    while (!AtWordEnd()) ++at_;
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The number after c: digits only, of a value from 1 to 15.
bool ReadNameLength(std::string_view text, int& value) {
  if (text.empty()) return false;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    // Growth stops once the number passes 15, so it never exceeds 159 and a long row of digits
    // cannot overflow.
    if (number <= 15) number = number * 10 + (c - '0');  // larger values are refused anyway
  }
  if (number < 1 || number > 15) return false;
  // Written only on success; a refused text leaves the caller's value as it was.
  value = number;
  return true;
}

}  // namespace

// Reads switch words up to the first word without a dash, takes that word as the design name, and
// collects the rest as unknown. Settings not mentioned keep their values. One word may hold
// several switches: "-fx" equals "-f -x".
void ApplySwitchString(std::string_view text, const SwitchStringTargets& targets) {
  BasicSettings& basic = targets.basic;
  MiscSettings& misc = targets.misc;
  FiloptSettings& filopt = targets.filopt;
  std::string& unknown = targets.unknownArguments;

  if (misc.statement < 0 || misc.statement > 2) misc.statement = 0;

  Words words(text);
  bool simulatorChosen = false;
  auto chooseSimulator = [&](int simulator) {
    // The first simulator letter wins, so "-p -m" selects kPspice; for the other settings the last
    // one wins.
    if (simulatorChosen) return;
    simulatorChosen = true;
    basic.simulator = simulator;
  };
  // k, g, %: the value may follow after blanks.
  auto valueAfterBlanks = [&]() {
    // "-k a.cfg" and "-ka.cfg" give the same value; RestOfWord moves the cursor to the word's end,
    // which also ends the letter loop.
    words.SkipBlanks();
    return std::string(words.RestOfWord());
  };

  for (;;) {
    words.SkipBlanks();
    if (words.AtEnd() || words.Peek() != '-') break;
    words.Next();
    while (!words.AtWordEnd()) {
      const char letter = words.Next();
      switch (letter) {
        case 'f': misc.structure = 0; break;
        case 'h': misc.structure = 1; break;
        case '$': misc.DeReplicateHier = 1; break;
        case '#': misc.nodename = 0; break;
        case 'n': misc.nodename = 1; break;
        case 'd': misc.pictionary = 0; break;
        case 'v': misc.pictionary = 1; break;
        case 'q': misc.pictionary = 2; break;
        case 'w': misc.statement = 1; break;
        case 'i': misc.statement = 2; break;
        case 'x': misc.crossreference = 1; break;
        case 'z': misc.compiledlibrary = 1; break;
        case 'r': misc.ratings = 1; break;
        case 'a': misc.aliensimulator = 1; break;
        case '9': chooseSimulator(kIntusoft); break;
        case 'p': chooseSimulator(kPspice); break;
        case 'm': chooseSimulator(kHspice); break;
        case '_': chooseSimulator(kVoltra); break;
        case 'e': chooseSimulator(kDracula); break;
        case 's': chooseSimulator(kSpice2G6); break;
        case 't': chooseSimulator(kAtt); break;
        case 'j': targets.batchFlag = 1; break;
        case 'c':
          // A bad length keeps the old maxnetchar and leaves a message among the unknown
          // arguments.
          if (!ReadNameLength(valueAfterBlanks(), misc.maxnetchar)) {
            unknown += kMsgBadDigits;
            unknown += ' ';
          }
          break;
        // These three take only the rest of their own word, so a bare "-l" empties the level.
        case 'l': basic.level = std::string(words.RestOfWord()); break;
        case 'o': misc.order = std::string(words.RestOfWord()); break;
        case 'y': misc.prefix = std::string(words.RestOfWord()); break;
        case 'k': filopt.configfile = valueAfterBlanks(); break;
        case 'g': filopt.headerfile = valueAfterBlanks(); break;
        case '%': filopt.OutputPath = valueAfterBlanks(); break;
        default:
          unknown += '-';
          unknown += letter;
          // What follows an unknown letter may be its value, so the whole rest is set aside:
          // "-fb12" selects flat and records "-b12".
          unknown += words.RestOfWord();
          unknown += ' ';
          break;
      }
    }
  }

  // Without such a word the earlier design name remains.
  if (!words.AtEnd()) basic.designName = std::string(words.RestOfWord());

  // With the batch flag set, leftover words are ignored. Otherwise each pass consumes one word, so
  // the loop ends with the text.
  while (!targets.batchFlag) {
    words.SkipBlanks();
    if (words.AtEnd()) break;
    unknown += words.RestOfWord();
    if (!unknown.empty()) unknown += ' ';
  }

  const std::size_t colon = basic.designName.find(':');
  // Drops everything through the first colon: "lib:amp" becomes "amp", while ":amp" stays as it
  // is.
  if (colon != std::string::npos && colon > 0) basic.designName.erase(0, colon + 1);
}

}  // namespace wirebench
