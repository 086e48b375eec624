// Regular expressions: the pattern is compiled into a byte program of
// linked nodes; matching walks the program with greedy repetition and
// backtracking.
//
// Node layout: opcode byte, 16-bit offset to the next node (high byte
// first, 0 for none), then the operand: a zero-terminated string for
// EXACTLY, ANYOF and ANYBUT, a nested node sequence for BRANCH, STAR and
// PLUS, nothing for the others. BACK links point backwards.
#include "ob/obregexp.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "ob/obconsole.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"

namespace {

// Group nodes carry their number in the opcode itself: group 3 opens with 23 and closes with 33.
// The matcher recovers the number by subtraction, so new opcodes must stay out of both ranges.
enum Op : unsigned char {
  END = 0,
  BOL = 1,
  EOL = 2,
  ANY = 3,
  ANYOF = 4,
  ANYBUT = 5,
  BRANCH = 6,
  BACK = 7,
  EXACTLY = 8,
  NOTHING = 9,
  STAR = 10,
  PLUS = 11,
  OPEN = 20,   // OPEN + n, n = 1..9
  CLOSE = 30,  // CLOSE + n
};

// Stored as byte 0 of a program and checked before matching, so the first node sits at index 1.
constexpr unsigned char kMagic = 156;
// Keeping the program below this size guarantees that a distance between two nodes fits the 16-bit
// offset field.
constexpr std::size_t kMaxProgram = 32767;
// Characters that end a run of literal text. A closing square bracket is not among them, so
// outside a class it is ordinary text.
const char* const kMeta = "^$.[()|?+*\\";

// What a parsed piece can match.
enum : int {
  WORST = 0,
  HASWIDTH = 1,  // never matches the empty string
  SIMPLE = 2,    // one character, usable as STAR/PLUS operand
  SPSTART = 4,   // starts with * or ?
};

// Callers rely on this not returning: several put no break or return after it.
[[noreturn]] void Fail(const char* text) {
  obSignalCreate(OB_ERRCLASS_ROUTINE, "obRegexp", OB_SEV_ERROR, text);
}

bool IsRepeat(char c) {
  return c == '*' || c == '+' || c == '?';
}

// ---------------------------------------------------------------- compiler

class Compiler {
 public:
  explicit Compiler(const char* pattern) : parse_(pattern) { code_.push_back(kMagic); }

  // Complete only after Reg(false, ...) has returned; before that, links are still zero and nodes
  // may still move.
  std::vector<unsigned char>& Code() { return code_; }

  // Whole expression or the inside of a group. Returns the first node.
  std::size_t Reg(bool paren, int& flags) {
    // Assume width until one alternative lacks it: a|b* can be empty because its second half can.
    flags = HASWIDTH;
    int group = 0;
    std::size_t ret = kNone;
    if (paren) {
      // Groups are numbered by their opening parenthesis, left to right, because the number is
      // taken before the inside is parsed. Counting starts at 1 since slot 0 holds the whole
      // match.
      if (groups_ >= OB_REGEXP_NSUBEXP) Fail("too many ()");
      group = groups_++;
      ret = Node(static_cast<unsigned char>(OPEN + group));
    }
    int branchFlags;
    std::size_t br = Branch(branchFlags);
    if (ret != kNone) {
      Tail(ret, br);
    } else {
      ret = br;
    }
    if (!(branchFlags & HASWIDTH)) flags &= ~HASWIDTH;
    flags |= branchFlags & SPSTART;
    while (*parse_ == '|') {
      ++parse_;
      br = Branch(branchFlags);
      Tail(ret, br);
      if (!(branchFlags & HASWIDTH)) flags &= ~HASWIDTH;
      flags |= branchFlags & SPSTART;
    }
    std::size_t ender = Node(paren ? static_cast<unsigned char>(CLOSE + group) : static_cast<unsigned char>(END));
    Tail(ret, ender);
    // Tail linked only the chain of alternatives to the ender. Each alternative's own contents
    // must lead there as well, or a successful alternative would run into a null link. For the
    // pattern a, BRANCH is at 1, EXACTLY at 4 and END at 9, so the offsets become 8 and 5.
    for (std::size_t b = ret; b != kNone; b = Next(b)) OpTail(b, ender);

    if (paren) {
      if (*parse_ != ')') Fail("unmatched ()");
      ++parse_;
    } else if (*parse_ != '\0') {
      if (*parse_ == ')') Fail("junk on end");
      // Not reachable by a normal parse: Branch stops only at the end, a bar or a closing
      // parenthesis, and the loop above consumes the bars.
      Fail("internal disaster");
    }
    return ret;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Parses one alternative. Its pieces follow the BRANCH node directly, which makes them its
  // operand, and are chained to one another; the BRANCH's own link stays free for the next
  // alternative.
  std::size_t Branch(int& flags) {
    flags = WORST;
    std::size_t ret = Node(BRANCH);
    std::size_t chain = kNone;
    while (*parse_ != '\0' && *parse_ != '|' && *parse_ != ')') {
      int pieceFlags;
      std::size_t latest = Piece(pieceFlags);
      flags |= pieceFlags & HASWIDTH;
      if (chain == kNone) {
        // Only the first piece decides whether the alternative starts with a repetition.
        flags |= pieceFlags & SPSTART;
      } else {
        Tail(chain, latest);
      }
      chain = latest;
    }
    // An empty alternative, as after the bar in a|, still needs an operand for the matcher to step
    // into.
    if (chain == kNone) Node(NOTHING);
    return ret;
  }

  // Parses an atom and a repeat operator after it. The atom is emitted before the operator is
  // seen, so most forms insert a node in front of it; ret then names the new node and the atom
  // starts at ret + 3.
  std::size_t Piece(int& flags) {
    int atomFlags;
    std::size_t ret = Atom(atomFlags);
    char op = *parse_;
    if (!IsRepeat(op)) {
      flags = atomFlags;
      return ret;
    }
    // Repeating something that can match nothing would loop without consuming input. A question
    // mark is allowed because it tries its operand at most once.
    if (!(atomFlags & HASWIDTH) && op != '?') Fail("*+ operand could be empty");
    flags = op != '+' ? (WORST | SPSTART) : (WORST | HASWIDTH);

    if (op == '*' && (atomFlags & SIMPLE)) {
      Insert(STAR, ret);
    } else if (op == '*') {
      // x* as (x&|), where & loops back to the branch.
      Insert(BRANCH, ret);
      // The order matters, since each call appends to the end of a chain: the operand first leads
      // to BACK, then BACK leads to the branch. The second BRANCH and the NOTHING right behind it
      // form the empty alternative that leaves the loop.
      OpTail(ret, Node(BACK));
      OpTail(ret, ret);
      Tail(ret, Node(BRANCH));
      Tail(ret, Node(NOTHING));
    } else if (op == '+' && (atomFlags & SIMPLE)) {
      Insert(PLUS, ret);
    } else if (op == '+') {
      // x+ as x(&|).
      std::size_t next = Node(BRANCH);
      // BACK must be emitted straight after this BRANCH to become its operand. After one x the
      // matcher either loops back to x or takes the empty alternative.
      Tail(ret, next);
      Tail(Node(BACK), ret);
      Tail(next, Node(BRANCH));
      Tail(ret, Node(NOTHING));
    } else {
      // x? as (x|).
      Insert(BRANCH, ret);
      Tail(ret, Node(BRANCH));
      std::size_t next = Node(NOTHING);
      Tail(ret, next);
      // The operand also has to reach the NOTHING node, so that both alternatives continue at the
      // same place.
      OpTail(ret, next);
    }
    ++parse_;
    if (IsRepeat(*parse_)) Fail("nested *?+");
    return ret;
  }

  std::size_t Atom(int& flags) {
    flags = WORST;
    std::size_t ret;
    char c = *parse_++;
    switch (c) {
      case '^':
        ret = Node(BOL);
        break;
      case '$':
        ret = Node(EOL);
        break;
      case '.':
      case '*':  // an operator where an atom belongs matches any character
      case '+':
      case '?':
        ret = Node(ANY);
        flags |= HASWIDTH | SIMPLE;
        break;
      case '[': {
        if (*parse_ == '^') {
          ret = Node(ANYBUT);
          ++parse_;
        } else {
          ret = Node(ANYOF);
        }
        // A closing bracket or a dash in first position is a plain member, so []a] holds a closing
        // bracket and an a.
        if (*parse_ == ']' || *parse_ == '-') Byte(static_cast<unsigned char>(*parse_++));
        while (*parse_ != '\0' && *parse_ != ']') {
          if (*parse_ == '-') {
            ++parse_;
            if (*parse_ == ']' || *parse_ == '\0') {
              Byte('-');
            } else {
              // The character before the dash is already stored, so the range goes on one after
              // it: for a-d this loop adds b, c and d. Using int lets the loop end even when the
              // upper bound is 255.
              int from = static_cast<unsigned char>(parse_[-2]) + 1;
              int to = static_cast<unsigned char>(*parse_);
              if (from > to + 2) Fail("invalid [] range");
              for (; from <= to; ++from) Byte(static_cast<unsigned char>(from));
              ++parse_;
            }
          } else {
            Byte(static_cast<unsigned char>(*parse_++));
          }
        }
        Byte(0);
        if (*parse_ != ']') Fail("unmatched []");
        ++parse_;
        flags |= HASWIDTH | SIMPLE;
        break;
      }
      case '(': {
        int inner;
        ret = Reg(true, inner);
        flags |= inner & (HASWIDTH | SPSTART);
        break;
      }
      case '\0':
      case '|':
      case ')':
        // Branch checks for these three characters before it asks for a piece, so they do not
        // arrive here.
        Fail("internal urp");
      case '\\':
        // A backslash makes the next character literal, whatever it is; \n in a pattern matches
        // the letter n.
        if (*parse_ == '\0') Fail("trailing \\");
        ret = Node(EXACTLY);
        Byte(static_cast<unsigned char>(*parse_++));
        Byte(0);
        flags |= HASWIDTH | SIMPLE;
        break;
      default: {
        --parse_;
        std::size_t length = std::strcspn(parse_, kMeta);
        if (length == 0) Fail("internal disaster");
        // A repeat operator after a run takes its last character only.
        if (length > 1 && IsRepeat(parse_[length])) --length;
        flags |= HASWIDTH;
        if (length == 1) flags |= SIMPLE;
        ret = Node(EXACTLY);
        // For abc* this call emits ab only. The next call emits c as a one-character node, which
        // qualifies for STAR.
        for (std::size_t i = 0; i < length; ++i) Byte(static_cast<unsigned char>(*parse_++));
        Byte(0);
        break;
      }
    }
    return ret;
  }

  std::size_t Node(unsigned char op) {
    std::size_t at = code_.size();
    code_.push_back(op);
    code_.push_back(0);
    code_.push_back(0);
    CheckSize();
    return at;
  }

  void Byte(unsigned char b) {
    code_.push_back(b);
    CheckSize();
  }

  // Inserts a node of three bytes in front of the operand at `at`.
  void Insert(unsigned char op, std::size_t at) {
    // Everything from the operand to the end of the program moves up by three bytes. Links inside
    // the operand survive because they are relative, and no earlier node may point into it yet;
    // callers link a piece only after it is finished.
    unsigned char node[3] = {op, 0, 0};
    code_.insert(code_.begin() + static_cast<std::ptrdiff_t>(at), node, node + 3);
    CheckSize();
  }

  void CheckSize() {
    if (code_.size() >= kMaxProgram) Fail("regexp too big");
  }

  std::size_t Next(std::size_t p) const {
    std::size_t offset = (static_cast<std::size_t>(code_[p + 1]) << 8) | code_[p + 2];
    if (offset == 0) return kNone;
    return code_[p] == BACK ? p - offset : p + offset;
  }

  // Links the last node of the chain at p to val.
  void Tail(std::size_t p, std::size_t val) {
    // Follows the chain to its end, so repeated calls with the same p append instead of
    // overwriting.
    std::size_t scan = p;
    for (std::size_t next; (next = Next(scan)) != kNone;) scan = next;
    std::size_t offset = code_[scan] == BACK ? scan - val : val - scan;
    code_[scan + 1] = static_cast<unsigned char>((offset >> 8) & 0xFF);
    code_[scan + 2] = static_cast<unsigned char>(offset & 0xFF);
  }

  // Tail on the operand of a BRANCH; nothing for other nodes.
  void OpTail(std::size_t p, std::size_t val) {
    if (code_[p] != BRANCH) return;
    Tail(p + 3, val);
  }

  const char* parse_;
  int groups_ = 1;
  std::vector<unsigned char> code_;
};

// ---------------------------------------------------------------- matcher

const unsigned char* NextNode(const unsigned char* p) {
  int offset = (p[1] << 8) | p[2];
  if (offset == 0) return nullptr;
  return p[0] == BACK ? p - offset : p + offset;
}

const char* Operand(const unsigned char* p) {
  return reinterpret_cast<const char*>(p + 3);
}

class Matcher {
 public:
  // The subject's start is kept apart from the current position: BOL succeeds only there, even
  // when an attempt begins further on.
  Matcher(const char* subject, obRegexpMatch* match) : bol_(subject), match_(match) {}

  bool Try(const unsigned char* program, const char* at) {
    for (int i = 0; i < OB_REGEXP_NSUBEXP; ++i) {
      match_->start[i] = nullptr;
      match_->end[i] = nullptr;
    }
    input_ = at;
    // Skips the magic byte.
    if (!Match(program + 1)) return false;
    match_->start[0] = at;
    match_->end[0] = input_;
    return true;
  }

 private:
  // Walks straight stretches in a loop and recurses where there is a choice or a group to record.
  // A recursive call covers the whole rest of the program, so true means the entire match is done.
  // On false input_ may have moved, and a caller that retries must restore it.
  bool Match(const unsigned char* scan) {
    while (scan != nullptr) {
      const unsigned char* next = NextNode(scan);
      unsigned char op = scan[0];
      switch (op) {
        case BOL:
          if (input_ != bol_) return false;
          break;
        case EOL:
          if (*input_ != '\0') return false;
          break;
        case ANY:
          if (*input_ == '\0') return false;
          ++input_;
          break;
        case EXACTLY: {
          const char* s = Operand(scan);
          std::size_t length = std::strlen(s);
          if (std::strncmp(s, input_, length) != 0) return false;
          input_ += length;
          break;
        }
        case ANYOF:
          // The end test must come first, because strchr also finds the terminating zero and would
          // count it as a member.
          if (*input_ == '\0' || std::strchr(Operand(scan), *input_) == nullptr) return false;
          ++input_;
          break;
        case ANYBUT:
          if (*input_ == '\0' || std::strchr(Operand(scan), *input_) != nullptr) return false;
          ++input_;
          break;
        case NOTHING:
        case BACK:
          break;
        case BRANCH: {
          if (next == nullptr || next[0] != BRANCH) {
            next = scan + 3;  // a single alternative: no choice to make
            break;
          }
          const char* save = input_;
          do {
            if (Match(scan + 3)) return true;
            input_ = save;
            scan = NextNode(scan);
          } while (scan != nullptr && scan[0] == BRANCH);
          return false;
        }
        case STAR:
        case PLUS: {
          // If literal text follows, its first character filters the positions worth trying; zero
          // means no filter. With a*ab on aaab the run takes three characters, b fails the filter,
          // and after giving one back the rest matches ab.
          char nextChar = next != nullptr && next[0] == EXACTLY ? *Operand(next) : '\0';
          std::size_t minimum = op == STAR ? 0 : 1;
          const char* save = input_;
          std::size_t count = Repeat(scan + 3);
          while (count + 1 > minimum) {
            if (nextChar == '\0' || *input_ == nextChar) {
              if (Match(next)) return true;
            }
            // The count is unsigned, so it must not be decremented below zero.
            if (count == 0) break;
            --count;
            input_ = save + count;
          }
          return false;
        }
        case END:
          return true;
        default:
          if (op > OPEN && op < OPEN + OB_REGEXP_NSUBEXP) {
            int n = op - OPEN;
            const char* save = input_;
            if (!Match(next)) return false;
            // Slots are filled while the recursion unwinds, so the last pass through a repeated
            // group gets there first and earlier passes leave it alone: (a|b)* on ab records b. A
            // failed attempt records nothing.
            if (match_->start[n] == nullptr) match_->start[n] = save;
            return true;
          }
          if (op > CLOSE && op < CLOSE + OB_REGEXP_NSUBEXP) {
            int n = op - CLOSE;
            const char* save = input_;
            if (!Match(next)) return false;
            if (match_->end[n] == nullptr) match_->end[n] = save;
            return true;
          }
          Fail("memory corruption");
      }
      scan = next;
    }
    Fail("corrupted pointers");
  }

  // How many characters the simple node p matches in a row.
  std::size_t Repeat(const unsigned char* p) {
    const char* s = input_;
    const char* operand = Operand(p);
    switch (p[0]) {
      case ANY:
        s += std::strlen(s);
        break;
      case EXACTLY:
        while (*s != '\0' && *s == *operand) ++s;
        break;
      case ANYOF:
        while (*s != '\0' && std::strchr(operand, *s) != nullptr) ++s;
        break;
      case ANYBUT:
        while (*s != '\0' && std::strchr(operand, *s) == nullptr) ++s;
        break;
      default:
        Fail("internal foulup");
    }
    std::size_t count = static_cast<std::size_t>(s - input_);
    input_ = s;
    return count;
  }

  const char* bol_;
  const char* input_ = nullptr;
  obRegexpMatch* match_;
};

}  // namespace

obRegexpT* obRegexpCompile(const char* pattern) {
  if (pattern == nullptr) Fail("NULL argument");
  Compiler compiler(pattern);
  int flags;
  compiler.Reg(false, flags);
  std::vector<unsigned char>& code = compiler.Code();

  // Header and program share one block, sized to the bytes actually generated.
  std::size_t size = offsetof(obRegexpT, program) + code.size();
  auto* r = static_cast<obRegexpT*>(obMemMalloc(size, "obRegexpT"));
  r->startChar = '\0';
  r->anchored = 0;
  r->must = nullptr;
  r->mustLength = 0;
  std::memcpy(r->program, code.data(), code.size());

  // Hints that let the matcher skip hopeless positions.
  const unsigned char* scan = r->program + 1;  // the first BRANCH
  const unsigned char* after = NextNode(scan);
  // With several alternatives, no single start character or anchor would hold for all of them.
  if (after != nullptr && after[0] == END) {  // a single top-level branch
    scan += 3;
    if (scan[0] == EXACTLY) {
      r->startChar = *Operand(scan);
    } else if (scan[0] == BOL) {
      r->anchored = 1;
    }
    // A pattern that starts with a repetition often has no fixed first character, so the longest
    // literal it cannot do without is used instead: bcd for a*bcd. The walk follows only the
    // top-level links and never enters operands, where text may be optional. Ties go to the later
    // literal.
    if (flags & SPSTART) {
      const char* longest = nullptr;
      std::size_t length = 0;
      for (; scan != nullptr; scan = NextNode(scan)) {
        if (scan[0] == EXACTLY && std::strlen(Operand(scan)) >= length) {
          longest = Operand(scan);
          length = std::strlen(longest);
        }
      }
      // Points into the program inside this same block, so it is valid only as long as the block
      // and is not freed separately.
      r->must = longest;
      r->mustLength = static_cast<int>(length);
    }
  }
  return r;
}

// Returns 1 for the leftmost position that matches and 0 for none. When the required literal is
// absent it returns before match is touched.
int obRegexpExec(obRegexpT* expression, obRegexpMatch* match, const char* subject) {
  if (expression == nullptr || match == nullptr || subject == nullptr) Fail("NULL parameter");
  if (expression->program[0] != kMagic) Fail("corrupted program");
  if (expression->must != nullptr && std::strstr(subject, expression->must) == nullptr) return 0;

  Matcher matcher(subject, match);
  const unsigned char* program = expression->program;
  if (expression->anchored) return matcher.Try(program, subject) ? 1 : 0;

  const char* s = subject;
  if (expression->startChar != '\0') {
    while ((s = std::strchr(s, expression->startChar)) != nullptr) {
      if (matcher.Try(program, s)) return 1;
      ++s;
    }
    return 0;
  }
  // The position of the terminating zero is tried too, so an empty subject, or a pattern such as
  // $, can still match there.
  do {
    if (matcher.Try(program, s)) return 1;
  } while (*s++ != '\0');
  return 0;
}
