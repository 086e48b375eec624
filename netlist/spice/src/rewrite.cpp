// Rewriting of element lines and parameters during post-processing: value
// classes, unit letters, the dialect's expression delimiters, Dracula
// cleanups, MOS and bipolar geometry parameters, subcircuit calls.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "rewrite_text.h"
#include "spice/CSpiceGen.h"

using namespace spicetext;

namespace {

// The cast matters: std::isalpha and std::isdigit are undefined for a negative char, which a byte
// above 127 becomes where char is signed.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// Parentheses are not operators here, so they neither make a value an expression nor end a name
// during the scans.
bool IsOperator(char c) { return c == '/' || c == '*' || c == '+' || c == '-'; }

bool InList(const std::list<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Where a scan of a value stands. kNone is the start and the place behind an operator, the one
// state in which a digit opens a number. kAfterName lasts until the next operator, so the digits
// in R1K belong to the name and the K is not read as a unit.
enum NumberState { kNone, kInNumber, kAfterName };

// What UnitSuffixLength reads of the text from a letter: the longest suffix
// ("MEG") and the character behind it. Handing it no more keeps a value of
// any length linear.
constexpr std::size_t kSuffixWindow = 4;

// Splits `value` at its first "/", or else its first backslash. True when the
// separator stands after the first character and text follows it.
bool SplitGeometry(const std::string& value, std::string& before, std::string& behind) {
  std::size_t sep = value.find('/');
  // The backslash counts only when there is no slash at all. 10/2 gives 10 and 2, and 10/2/3 gives
  // 10 and 2/3. On failure, as for /2 or 10/, both outputs stay untouched.
  if (sep == std::string::npos) sep = value.find('\\');
  if (sep == std::string::npos || sep == 0 || sep + 1 >= value.size()) return false;
  before = value.substr(0, sep);
  behind = value.substr(sep + 1);
  return true;
}

}  // namespace

// Scans once from left to right. A delimiter or backslash decides at once; otherwise an operator
// outranks a name, and a name outranks a number. So 2.5U is a number, R1 a name and W*2 an
// expression. An empty value counts as a number, which callers must allow for.
int CSpiceGen::ClassifyValue(std::string value) {
  NumberState state = kNone;
  bool operatorSeen = false;
  bool nameSeen = false;
  std::size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c == '\'' || c == '{' || c == '}' || c == '\\') return kValueDelimited;
    if (IsOperator(c)) {
      operatorSeen = true;
      state = kNone;
      ++i;
      continue;
    }
    if (IsLetter(c)) {
      if (state == kInNumber) {
        // The state kInNumber guarantees a digit earlier in the value, so i - 1 is a valid index.
        // The state stays kInNumber behind the suffix.
        int length = UnitSuffixLength(value.substr(i, kSuffixWindow), value.substr(i - 1, 1));
        if (length > 0) {
          i += static_cast<std::size_t>(length);
          continue;
        }
        if (c == 'E') {  // an exponent: the letter and its sign or first digit
          // Stepping over the sign keeps the minus in 1E-6 from being taken for an operator, which
          // would turn the number into an expression. The step may pass the end of a value such as
          // 1E; the loop condition covers that.
          i += 2;
          continue;
        }
      }
      state = kAfterName;
      nameSeen = true;
      ++i;
      continue;
    }
    if (IsDigit(c) && state == kNone) state = kInNumber;
    ++i;
  }
  if (operatorSeen) return kValueExpression;
  if (nameSeen) return kValueName;
  return kValueNumber;
}

// Returns the length of the unit suffix at the start of fromLetter, or 0 if the letters there are
// no unit. fromBefore is the character in front of it. Case does not matter, and MEG is tried
// before M so that 2MEG yields 3 and not 1.
int CSpiceGen::UnitSuffixLength(std::string fromLetter, std::string fromBefore) {
  const std::string text = Upper(fromLetter);
  std::size_t length = 0;
  if (!text.empty() && std::string_view("FPNUKG").find(text[0]) != std::string_view::npos)
    length = 1;
  else if (StartsWith(text, "MEG"))
    length = 3;
  else if (StartsWith(text, "M"))
    length = 1;
  else
    return 0;
  if (fromBefore.empty() || !(IsDigit(fromBefore[0]) || fromBefore[0] == '.')) return 0;
  if (length < text.size()) {
    const char behind = text[length];
    // A unit must end the number: the text stops there, or a blank, operator or closing
    // parenthesis follows. In 2MEG*W the star follows and the result is 3; in 10UF the F follows
    // and the result is 0, so the scan takes the letters as a name.
    if (std::string_view(" */-+)").find(behind) == std::string_view::npos) return 0;
  }
  return static_cast<int>(length);
}

// Changes the end of token, while value, the part behind the equals sign, decides whether it may.
// Expressions, names and delimited values stay as they are. The key must match a listed name in
// the same case, and the U list wins if both hold it.
void CSpiceGen::ApplyUnitLetter(std::string& token, std::string value, std::string key) {
  if (token.empty() || ClassifyValue(value) != kValueNumber) return;
  char letter = 0;
  if (InList(settings.uParameterNames, key))
    letter = 'U';
  else if (InList(settings.pParameterNames, key))
    letter = 'P';
  if (letter == 0) return;
  if (dropUnitLetters) {
    if (token.back() == letter) token.pop_back();
  } else if (IsDigit(token.back())) {
    // A letter is added only behind a digit, so W=2 becomes W=2U while W=2U is not given a second
    // letter. With dropUnitLetters the step is reversed and W=2U becomes W=2.
    token.push_back(letter);
  }
}

void CSpiceGen::ApplyUnitLetterToToken(std::string& token) {
  if (token.find('=') == std::string::npos) return;
  auto [key, value] = SplitParameter(token);
  ApplyUnitLetter(token, value, key);
}

// Puts the dialect's delimiters around a value that is not a plain number, and completes a value
// that has only one of the two. With single quotes, W=A*2 becomes W='A*2', and so does W='A*2 with
// its closing quote missing. W=2U stays bare.
void CSpiceGen::DelimitParameterValue(std::string& token) {
  // quoteOpen and quoteClose are members, so the braces set here outlast the call and are what
  // CleanDraculaToken erases later. They are set before the early returns, even for a token that
  // gets no delimiters.
  if (settings.simulator == kPspice) {
    quoteOpen = "{";
    quoteClose = "}";
  }
  if (settings.simulator == kBerkeley || settings.noQuotes || token.find('=') == std::string::npos) return;
  if (StartsWith(token, "$.MODEL=") || StartsWith(token, "IS=X")) return;
  auto [key, value] = SplitParameter(token);
  if (ClassifyValue(value) == kValueNumber) return;
  if (StartsWith(key, "{") || StartsWith(key, "MODEL") || StartsWith(key, "model")) return;

  const bool opens = StartsWith(value, quoteOpen);
  const bool closes = EndsWith(value, quoteClose);
  if (opens && closes) {
    // already delimited
  } else if (opens) {
    value += quoteClose;
  } else if (closes) {
    // Only the closing delimiter was present. For Voltra, the branches below also accept braces
    // and complete a single brace with its partner, so that quotes are not wrapped around a braced
    // value.
    value = quoteOpen + value;
  } else if (settings.simulator == kVoltra && StartsWith(value, "{") && EndsWith(value, "}")) {
    // already in braces
  } else if (settings.simulator == kVoltra && StartsWith(value, "{")) {
    value += "}";
  } else if (settings.simulator == kVoltra && EndsWith(value, "}")) {
    value = "{" + value;
  } else {
    value = quoteOpen + value + quoteClose;
  }
  token = key + "=" + value;
}

// Every delimiter is removed, also from tokens without an equals sign. The multiplier test then
// works on a copy of the value: M=2X becomes M=2, while M=AX stays because A is a name.
void CSpiceGen::CleanDraculaToken(std::string& token) {
  EraseAll(token, quoteOpen);
  EraseAll(token, quoteClose);
  const std::size_t eq = token.find('=');
  if (eq == std::string::npos || eq == 0) return;
  std::string value = token.substr(eq + 1);
  if (value.empty() || (value.back() != 'x' && value.back() != 'X')) return;
  value.pop_back();
  // A multiplier written as 2X loses its letter; a value that is only the
  // letter (a name such as X) is kept.
  if (!value.empty() && ClassifyValue(value) == kValueNumber) token.pop_back();
}

// Collapses runs of blanks in any line, but goes on to the tokens only for the element letters
// listed. The letter must already be upper case. LineRewriter keeps it from the element's first
// line, so continuation lines are treated like the line they continue.
void CSpiceGen::RewriteElementLine(std::string& line, std::string letter) {
  ReplaceAllRepeatedly(line, "  ", " ");
  static const std::string kLetters = "RCLKITVDQJMGEFHXUNO";
  if (letter.size() != 1 || kLetters.find(letter[0]) == std::string::npos) return;
  if (settings.dracula && line.find("NOT4ECAD") != std::string::npos) {
    // The caller still appends the emptied line, so a blank line takes its place in the netlist.
    line.clear();
    return;
  }
  if (!settings.dracula && std::none_of(line.begin(), line.end(), [](char c) { return c == '=' || c == '\t'; })) {
    // No token holds a parameter and the blanks are single already: the
    // words joined again are the line without its outer blanks.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) {
      line.clear();
      return;
    }
    // The token loop below would have set these braces through DelimitParameterValue. The shortcut
    // sets them too, so that later lines find the same delimiters whichever way this line went.
    if (!settings.voltraSubcktsLast && settings.simulator == kPspice) {
      quoteOpen = "{";
      quoteClose = "}";
    }
    // The end is cut before the front; the other way round, the position found for the last
    // character would no longer fit the line.
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, first);
    return;
  }
  std::vector<std::string> tokens = SplitWords(line);
  for (std::string& token : tokens) {
    // Cleaning must come before delimiting, or it would erase the delimiters just added. It also
    // turns 2X into the number 2, which then needs none.
    if (settings.dracula) CleanDraculaToken(token);
    if (!settings.voltraSubcktsLast) DelimitParameterValue(token);
  }
  line = Join(tokens);
}

// Splits the line at its first parameter. In M1 D G S B NCH W=2U L=1U the head runs up to NCH, and
// everything from W=2U on becomes tokens, including later words without an equals sign. A model=
// word before that point stays in the head.
void CSpiceGen::RewriteDeviceLine(std::string& line, std::string& geometry) {
  std::vector<std::string> words = SplitWords(line);
  std::string head;
  std::vector<std::string> tokens;
  for (const std::string& word : words) {
    if (tokens.empty()) {
      auto [key, value] = SplitParameter(word);
      const bool parameter = word.find('=') != std::string::npos && !value.empty() && !IEquals(key, "model");
      if (!parameter) {
        head += word + " ";
        continue;
      }
    }
    tokens.push_back(word);
  }
  // This drops all that follows the head, not just the sizes.
  if (dropSizeParameters) {
    line = head;
    return;
  }
  int wIndex = -1;
  int lIndex = -1;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string key = SplitParameter(tokens[i]).first;
    // If W or L occurs twice, the index of the last one is kept. An index of -1 tells the MOS
    // rewriting that there is none to replace.
    if (IEquals(key, "W") && tokens[i].find('=') != std::string::npos) wIndex = static_cast<int>(i);
    if (IEquals(key, "L") && tokens[i].find('=') != std::string::npos) lIndex = static_cast<int>(i);
  }
  if (StartsWith(line, "Q") || StartsWith(line, "q"))  // element letters compare without case
    RewriteBipolarParameters(head, tokens);
  else
    RewriteMosParameters(head, tokens, geometry, wIndex, lIndex);
  line = head;
}

// Appends the rewritten parameters to output. An element may span several physical lines, with one
// call for each; geometry carries L and W between the calls as "L,W", and geometryKeysSeen carries
// which area and perimeter keys have appeared. LineRewriter empties geometry at each new element.
void CSpiceGen::RewriteMosParameters(std::string& output, std::vector<std::string> tokens,
                                     std::string& geometry, int wIndex, int lIndex) {
  std::string currentL;
  std::string currentW;
  if (geometry.empty()) geometryKeysSeen = 0;  // the element's first line
  if (!geometry.empty()) {
    const std::size_t comma = geometry.find(',');
    currentL = geometry.substr(0, comma);
    currentW = comma == std::string::npos ? std::string() : geometry.substr(comma + 1);
  }
  if (settings.simulator == kPspice) {
    quoteOpen = "{";
    quoteClose = "}";
  }
  if (settings.simulator == kHspice || settings.simulator == kVoltra || settings.dracula) {
    quoteOpen = "'";
    quoteClose = "'";
  }

  static const char* const kGeometryKeys[] = {"AS", "AD", "PS", "PD", "NRD", "NRS"};
  const std::string* formulas[] = {&settings.asFormula, &settings.adFormula, &settings.psFormula, &settings.pdFormula, &settings.nrdFormula, &settings.nrsFormula};

  // Replaces the token at index, or appends it if there is none. The loop below compares with the
  // current size, so it reaches appended tokens and writes them like any others.
  auto store = [&tokens](int index, const std::string& token) {
    if (index < 0 || static_cast<std::size_t>(index) >= tokens.size())
      tokens.push_back(token);
    else
      tokens[static_cast<std::size_t>(index)] = token;
  };
  auto write = [&output](const std::string& token) {
    output += token;
    // Text from ComputeGeometryParameter already ends in a blank; the test avoids a second one.
    if (output.empty() || output.back() != ' ') output += ' ';
  };

  for (std::size_t i = 0; i < tokens.size(); ++i) {  // tokens appended in the loop are seen too
    auto [key, value] = SplitParameter(tokens[i]);
    if (!settings.noQuotes) {
      EraseAll(value, quoteOpen);
      EraseAll(value, quoteClose);
    }
    const std::string upperKey = Upper(key);
    if (upperKey == "WL" && settings.wlSplit == 1) {  // the MOS split is switched on by WL_SPLIT 1 only
      std::string before, behind;
      // WL=10/2 without separate W and L tokens appends W=10 and L=2 and is not written itself.
      // The current sizes are set at once, so a geometry key standing before the appended tokens
      // already uses them.
      if (SplitGeometry(value, before, behind)) {
        store(wIndex, "W=" + before);
        store(lIndex, "L=" + behind);
        currentW = before;
        currentL = behind;
      } else if (IEquals(value, "WL")) {
        store(wIndex, "W=W");
        store(lIndex, "L=L");
        currentW = "W";
        currentL = "L";
      } else {
        store(wIndex, "W=" + value);
        currentW = value;
        // A single value is the width. The length of 1.0 serves the formulas only; no L token is
        // made from it.
        currentL = "1.0";
      }
      continue;
    }
    if (upperKey == "L") {
      currentL = value;
      write(RewriteSizeToken("L=" + value));
      continue;
    }
    if (upperKey == "W") {
      currentW = value;
      write(RewriteSizeToken("W=" + value));
      continue;
    }
    const auto* geometryKey = std::find(std::begin(kGeometryKeys), std::end(kGeometryKeys), upperKey);
    if (geometryKey != std::end(kGeometryKeys)) {
      const std::size_t k = static_cast<std::size_t>(geometryKey - std::begin(kGeometryKeys));
      // Bit k stands for the key at position k of kGeometryKeys. It is set before the Dracula
      // test, so a key dropped there is not computed anew at the end of the element.
      geometryKeysSeen |= 1u << k;
      if (settings.dracula) continue;
      std::string computed = ComputeGeometryParameter(*formulas[k], currentL, currentW, settings.calcArea, key, value,
                                                      quoteOpen, quoteClose);
      // An empty result, as when calcArea is 0, leaves the netlist's own value in place.
      write(computed.empty() ? key + "=" + value : computed);
      continue;
    }
    write(key.empty() ? value : key + "=" + value);
  }
  // Keys the element did not give are added on its last physical line, since a continuation could
  // still supply them. They are passed with an empty value, so a key without a formula adds
  // nothing.
  for (std::size_t k = 0; k < 6 && !elementContinues; ++k) {
    if (geometryKeysSeen & (1u << k)) continue;
    std::string computed = ComputeGeometryParameter(*formulas[k], currentL, currentW, settings.calcArea,
                                                    kGeometryKeys[k], "", quoteOpen, quoteClose);
    if (!computed.empty()) write(computed);
  }
  // Even with both sizes unknown this leaves a comma, so the next continuation line is not taken
  // for the element's first line.
  geometry = currentL + "," + currentW;
}

// The two steps do not compete for a value: delimiting passes over plain numbers, and unit letters
// go to plain numbers only.
std::string CSpiceGen::RewriteSizeToken(std::string token) {
  if (!settings.voltraSubcktsLast) DelimitParameterValue(token);
  ApplyUnitLetterToToken(token);
  return token;
}

// Puts l and w in place of the letters L and W in the upper-cased formula. For key AS, formula
// W*0.5, l 1U and w 2U the result is "AS=2U*0.5 "; if l or w is not a plain number, the text is
// delimited unless noQuotes is set. Without a formula the given value is returned unchanged.
std::string CSpiceGen::ComputeGeometryParameter(std::string formula, std::string l, std::string w, int area,
                                                std::string key, std::string value, std::string open,
                                                std::string close) {
  if (area == 0) return {};
  if (formula.empty()) return value.empty() ? std::string() : key + "=" + value + " ";
  std::string text = Upper(formula);
  ReplaceAll(text, "L", l);
  ReplaceAll(text, "W", w);
  if ((ClassifyValue(l) == kValueNumber && ClassifyValue(w) == kValueNumber) || settings.noQuotes)
    return key + "=" + text + " ";
  return key + "=" + open + text + close + " ";
}

void CSpiceGen::RewriteBipolarParameters(std::string& output, std::vector<std::string> tokens) {
  std::string multiplier;
  for (const std::string& token : tokens) {
    auto [key, value] = SplitParameter(token);
    // A quote left in the value would make ClassifyValue report it as delimited, and an area such
    // as '4*M' would not be recognised as an expression.
    if (!settings.noQuotes) EraseAll(value, "'");
    std::string written;
    if (key == "M") {
      multiplier = value;
      written = "M=" + value;
      if (ClassifyValue(value) != kValueNumber && !settings.voltraSubcktsLast) DelimitParameterValue(written);
    } else if (key == "$EA") {
      // Without a multiplier before it the area keeps its M: replacing it by
      // nothing would leave a broken expression.
      if (ClassifyValue(value) == kValueExpression && !multiplier.empty()) {
        // With M=2 before it, $EA=4*M becomes $EA=4*2 and needs no delimiters. $EA=AREA*M keeps a
        // name after the replacement and is delimited.
        std::string area = Upper(value);
        ReplaceAll(area, "M", multiplier);
        written = key + "=" + area;
        if (HasForeignName(area) && !settings.voltraSubcktsLast) DelimitParameterValue(written);
      } else {
        written = key + "=" + value;
      }
    } else {
      written = key.empty() ? value : key + "=" + value;
    }
    output += written + " ";
  }
}

// Scans like ClassifyValue, stepping over units and exponents, and answers true at the first
// letter of a name other than L, W or M. 2U*W gives false, 2*AREA gives true at its first A.
bool CSpiceGen::HasForeignName(std::string expression) {
  const std::string text = Upper(expression);
  NumberState state = kNone;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsOperator(c)) {
      state = kNone;
      ++i;
      continue;
    }
    if (IsLetter(c)) {
      if (state == kInNumber) {
        int length = UnitSuffixLength(text.substr(i, kSuffixWindow), text.substr(i - 1, 1));
        if (length > 0) {
          i += static_cast<std::size_t>(length);
          continue;
        }
        if (c == 'E') {
          i += 2;
          continue;
        }
      }
      // The test is made letter by letter, so a name built only of these three letters, such as
      // LW, does not count as foreign.
      if (c != 'L' && c != 'W' && c != 'M') return true;
      state = kAfterName;
      ++i;
      continue;
    }
    if (IsDigit(c) && state == kNone) state = kInNumber;
    ++i;
  }
  return false;
}

// Rewrites one physical line in place and returns text for the caller to write behind it.
// parametersPending and currentElementName live on across continuation lines, so PARAMS: is
// inserted at most once for an element and the name remains the first word of its first line.
std::string CSpiceGen::RewriteSubcircuitLine(std::string& line, bool& parametersPending) {
  const std::vector<std::string> words = SplitWords(line);
  std::string output;
  for (const std::string& word : words) {
    if (currentElementName.empty()) currentElementName = word;
    // A word that starts with a slash is dropped whole, along with any text behind the slash.
    if (settings.dracula && settings.noSlash && StartsWith(word, "/")) continue;
    if (word == "PARAMS:" || word == "OPTIONAL:") {
      parametersPending = false;
      if (settings.dracula || settings.simulator == kHspice) continue;
      output += word + " ";
      continue;
    }
    auto [key, value] = SplitParameter(word);
    // Nodes, the cell name and keys without a value pass through unchanged, even when
    // dropSizeParameters removes the parameters.
    if (word.find('=') == std::string::npos || value.empty()) {
      output += word + " ";
      continue;
    }
    if (dropSizeParameters) continue;
    if ((settings.simulator == kPspice || settings.tractoAnalogDependencies) && parametersPending) {
      output += "PARAMS: ";
      parametersPending = false;
    }
    if (settings.wlSplit == 0 || !(StartsWith(word, "WL") || StartsWith(word, "wl"))) {
      output += word + " ";
      continue;
    }
    // The text behind WL is carried to both new names: WL1=10/2 becomes L1=2 W1=10, before unit
    // letters are applied.
    const std::string suffix = key.substr(2);
    std::string before, behind;
    if (SplitGeometry(value, before, behind)) {
      std::string lengthToken = "L" + suffix + "=" + behind;
      std::string widthToken = "W" + suffix + "=" + before;
      ApplyUnitLetterToToken(lengthToken);
      ApplyUnitLetterToToken(widthToken);
      output += lengthToken + " " + widthToken + " ";
    } else if (StartsWith(value, "WL") || StartsWith(value, "wl")) {
      // The value names a parameter pair instead of giving sizes, so WL1=WL1 becomes L1=L1 W1=W1.
      const std::string t = value.substr(2);
      output += "L" + t + "=L" + t + " W" + t + "=W" + t + " ";
    }
    // any other WL value is left out
  }
  std::string inserted;
  // Lines such as .SUBCKT and .MACRO come through here too, but their first word starts with a
  // dot, so nothing is read for them and the returned text is empty.
  if (!currentElementName.empty() && (currentElementName[0] == 'X' || currentElementName[0] == 'x')) {
    const std::string cell = words.empty() ? std::string() : words.back();
    inserted = ReadInstanceParameters(currentElementName, cell, output);
  }
  line = output;
  return inserted;
}
