// Reading "*TEXTPROP" definition lines and answering questions about them.
#include "prop/CommonProperties.h"

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "cpp/numbers.h"
#include "cpp/strings.h"
#include "port/named_file.h"
#include "port/textfile.h"

namespace prop {

// The map's byte order by name is the order that names() and nameOfId() answer in. Entries are
// replaced in place and not erased, so a reference from get() stays valid, but a later add() of
// the same name changes what it refers to.
class CCommonPropertiersRepository::Impl {
 public:
  virtual ~Impl() = default;
  std::map<std::string, SPropertyDefinition> definitions;
};

namespace {

// Tokens count from 0: 0 to 16 are required, and the optional class is token 17, so a line that
// gives a class has at least 18.
constexpr std::size_t kMinimumTokens = 17;
constexpr std::size_t kClassToken = 17;

bool IsDecimal(const std::string& token) {
  int ignored = 0;
  return cpp::TryParseInt(token, ignored);
}

// Words are searched as substrings, so the separator does not matter: "CELL|PIN" gives 2 | 4 = 6.
// The kLoose fallback is not reached from parseLine, because HasKindWord has already demanded a
// word.
int KindsOf(const std::string& token) {
  static const struct {
    const char* word;
    int bits;
  } kWords[] = {{"LOOSE", kLoose}, {"CELL", kCell}, {"PIN", kPin}, {"NET", kNet}, {"BORDER", kBorder}};
  int kinds = 0;
  for (const auto& word : kWords)
    if (token.find(word.word) != std::string::npos) kinds |= word.bits;
  return kinds == 0 ? kLoose : kinds;
}

bool HasKindWord(const std::string& token) {
  for (const char* word : {"CELL", "PIN", "NET", "LOOSE", "BORDER"})
    if (token.find(word) != std::string::npos) return true;
  return false;
}

// The size test comes first because the later tests index up to token 16. Tokens 15 and 16 must be
// integers although parseLine stores neither.
bool IsValidLine(const std::vector<std::string>& t) {
  if (t.size() < kMinimumTokens || t[0] != "*TEXTPROP") return false;
  for (std::size_t i : {1, 3, 5, 12, 13, 14, 15, 16})
    if (!IsDecimal(t[i])) return false;
  // A quoted blank such as " " is trimmed to nothing by firstToken and is turned away here.
  if (t[4].empty() || t[6].empty() || t[11].empty()) return false;
  if (!HasKindWord(t[2])) return false;
  // This rejects a height without a unit and also one that rounds to no points: "0.005in" is 0.36
  // points, hence 0.
  if (CCommonPropertiersRepository::toPoints(t[7]) <= 0) return false;
  if (t[8] != "VISIBLE" && t[8] != "INVISIBLE") return false;
  if (t[9] != "SINGLE" && t[9] != "MULTIPLE") return false;
  return t[10] == "TEMPLATE" || t[10] == "NOTEMPLATE";
}

int IntOrZero(const std::string& token) {
  int value = 0;
  return cpp::TryParseInt(token, value) ? value : 0;
}

}  // namespace

CCommonPropertiersRepository::CCommonPropertiersRepository() : impl_(std::make_unique<Impl>()) {}
CCommonPropertiersRepository::~CCommonPropertiersRepository() = default;

// Expects text without leading blanks, since neither pattern matches one; trimming the remainder
// prepares it for the next call. The quoted form is tried first, and an unclosed quote falls to
// the plain form, so "abc def without its closing quote yields "abc. When nothing matches, the
// text is left as it was.
std::string CCommonPropertiersRepository::firstToken(std::string& text) {
  static const boost::regex quoted("^\"([^\"]+)\"(.*)");
  static const boost::regex plain("^([^\\s]+)\\s*(.*)");
  boost::smatch match;
  if (boost::regex_match(text, match, quoted) || boost::regex_match(text, match, plain)) {
    std::string token = cpp::Trim(match[1].str());
    // The match holds iterators into text, so the token has to be copied out before text is
    // overwritten.
    text = cpp::Trim(match[2].str());
    return token;
  }
  return {};
}

// An inch is 72 points and 25.4 mm, so "0.1in" is 7.2 and gives 7, and "5.08mm" is 14.4 and gives
// 14.
int CCommonPropertiersRepository::toPoints(const std::string& text) {
  static const boost::regex withUnit("^(.+)(in|mm)$");
  boost::smatch match;
  if (!boost::regex_match(text, match, withUnit)) return 0;
  const double value = cpp::ToDouble(match[1].str());
  return match[2].str() == "in" ? cpp::Round(value * 72) : cpp::Round(value * 72 / 25.4);
}

// Fills a local object and hands it over only on success, so a rejected line leaves the caller's
// definition unchanged and no field carries over from an earlier line.
bool CCommonPropertiersRepository::parseLine(const std::string& line, SPropertyDefinition& definition) {
  std::string rest = cpp::Trim(line);
  // Only a quick prefix test: "*TEXTPROPS" passes it and is left to IsValidLine.
  if (rest.rfind("*TEXTPROP", 0) != 0) return false;
  std::vector<std::string> t;
  while (!rest.empty()) {
    // A token taken shortens the rest, so an equal size means firstToken matched nothing and the
    // loop would not end.
    const std::size_t before = rest.size();
    t.push_back(firstToken(rest));
    if (rest.size() == before) break;  // nothing taken: no further token
  }
  if (!IsValidLine(t)) return false;
  SPropertyDefinition d;
  d.id = cpp::ParseInt(t[1]);
  d.kinds = KindsOf(t[2]);
  d.firstSize = cpp::ParseInt(t[3]);
  d.caption = cpp::Unquote(t[4]);
  d.secondSize = cpp::ParseInt(t[5]);
  d.name = cpp::Unquote(t[6]);
  d.height = toPoints(t[7]);
  d.visible = t[8] == "VISIBLE";
  d.multiple = t[9] == "MULTIPLE";
  d.extraText = cpp::Unquote(t[11]);
  d.numberA = cpp::ParseInt(t[12]);
  d.flags = cpp::ParseInt(t[13]);
  // Without the token the class keeps its default of 1; a token that is no integer gives 0 and
  // does not reject the line.
  if (t.size() > kClassToken) d.propertyClass = IntOrZero(t[kClassToken]);
  d.valueKind = cpp::ParseInt(t[14]);
  definition = std::move(d);
  return true;
}

void CCommonPropertiersRepository::load(const std::string& path) {
  // A file that is not text, or is beyond the cap, defines nothing.
  const port::NamedFileText file = port::ReadNamedFile(path);
  if (!file.Ok()) return;
  std::istringstream in(file.text);
  load(in);
}

void CCommonPropertiersRepository::load(std::istream& in) {
  std::string line;
  SPropertyDefinition definition;
  while (port::ReadLine(in, line))
    if (parseLine(line, definition)) add(definition);
}

void CCommonPropertiersRepository::add(const SPropertyDefinition& definition) {
  impl_->definitions[definition.name] = definition;
}

bool CCommonPropertiersRepository::contains(const std::string& name) const {
  return impl_->definitions.count(name) != 0;
}

const SPropertyDefinition& CCommonPropertiersRepository::get(const std::string& name) const {
  return impl_->definitions.at(name);
}

// kNet is two bits (24), so mask 8 and mask 16 each find a net property, while mask 0 finds
// nothing. Flags of 2 keep a definition out even with class 2, because they are neither odd nor 0.
std::vector<std::string> CCommonPropertiersRepository::names(int kindMask) const {
  std::vector<std::string> result;
  for (const auto& [name, d] : impl_->definitions)
    if ((d.kinds & kindMask) != 0 && ((d.flags & 1) != 0 || (d.flags == 0 && d.propertyClass == 2)))
      result.push_back(name);
  return result;
}

// Ids need not be unique, so this walks the map and stops at the first match.
std::string CCommonPropertiersRepository::nameOfId(int id) const {
  for (const auto& [name, d] : impl_->definitions)
    if (d.id == id) return name;
  return {};
}

std::size_t CCommonPropertiersRepository::count() const { return impl_->definitions.size(); }

// Length is tested before kind, in bytes: sizes 8 and 2 allow 16. Once the length fits, an empty
// value passes for each kind, and so does a value of an unlisted kind. The error text is written
// only on failure.
bool CCommonPropertiersRepository::checkValue(const std::string& value, const SPropertyDefinition& definition,
                                              std::string& error) {
  // Widened before multiplying: 2^30 times 2^30 is 2^60, which an int product could not hold.
  const long long limit = static_cast<long long>(definition.firstSize) * definition.secondSize;
  if (static_cast<long long>(value.size()) > limit) {
    error = "too long value";
    return false;
  }
  if (definition.valueKind == kTextValue || value.empty()) return true;
  if (definition.valueKind == kIntegerValue) {
    int ignored = 0;
    if (!cpp::TryParseInt(value, ignored)) {
      error = "expected integer value";
      return false;
    }
  } else if (definition.valueKind == kRealValue) {
    // lexical_cast must consume the whole text, so "1.5x" throws although it starts with a number.
    try {
      (void)boost::lexical_cast<double>(value);
    } catch (const boost::bad_lexical_cast&) {
      error = "expected real value";
      return false;
    }
  }
  return true;
}

// Decided by the class alone; valueKind, which checkValue uses, plays no part.
bool CCommonPropertiersRepository::isNumericClass(const SPropertyDefinition& definition) {
  return definition.propertyClass == 2 || definition.propertyClass == 3;
}

}  // namespace prop
