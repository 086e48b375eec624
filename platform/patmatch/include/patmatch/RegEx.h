#pragma once
// Regular expressions of the project libraries. A pattern (Perl syntax: \w \d
// \s \S classes, bracket expressions, groups, ? + * and the anchors ^ $) is
// compiled once with an option value and then searched in texts; the groups
// of the last successful search stay readable.
//
// Option values: kAnchored (16) lets a match begin only at the first
// character of the text; without it (0) a match may begin anywhere. Other
// bits are ignored.
#include <memory>
#include <string>
#include <string_view>

namespace flow_utils {

class RegEx {
 public:
  static constexpr int kAnchored = 16;

  // A pattern that does not compile gives an expression that never matches
  // (IsValid false, Error the reason).
  RegEx(const char* pattern, int options);
  ~RegEx();
  RegEx(const RegEx&) = delete;
  RegEx& operator=(const RegEx&) = delete;

  bool IsValid() const;
  const std::string& Error() const;

  // True when the expression matches the text. The text may hold any bytes.
  // A search too costly for the engine counts as no match.
  bool Search(std::string_view text);
  bool Search(const char* text) { return Search(std::string_view(text ? text : "")); }

  // Groups of the last successful search: group 0 is the whole match, group k
  // the k-th parenthesised sub-expression; a group that took no part is "".
  int GroupCount() const;
  std::string Group(int group) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace flow_utils
