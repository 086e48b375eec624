// Reading the Verilog mapping configuration file.
#include "hdl/config_file.h"

#include <cstdio>
#include <string_view>

#include <port/path.h>
#include <port/textfile.h>

namespace verinet {

namespace {

using CKeyword = CVeriogQRTVConfigFileParser::CKeyword;

// Passes the statement's one parameter on to the parser. FindKeyword returns a keyword only when
// the field count matches, so fields[1] exists by the time Execute runs.
class CTimescaleKeyword : public CKeyword {
 public:
  void Execute(CVeriogQRTVConfigFileParser& parser, const std::vector<std::string>& fields) const override {
    parser.SetTimescale(fields[1]);
  }
  std::string GetName() const override { return "timescale"; }
  // The count includes the keyword's own field: "timescale : 1ns/1ps" splits into two.
  int GetParamCount() const override { return 2; }
};

// A keyword whose statements are only counted.
class CCheckedKeyword : public CKeyword {
 public:
  // Only the pointer is kept, so `name` must outlive the keyword; Keywords() passes string
  // literals.
  CCheckedKeyword(const char* name, int count) : m_name(name), m_count(count) {}
  void Execute(CVeriogQRTVConfigFileParser&, const std::vector<std::string>&) const override {}
  std::string GetName() const override { return m_name; }
  int GetParamCount() const override { return m_count; }

 private:
  const char* m_name;
  int m_count;
};

// The keywords in the order they are tried (made once, never changed).
const std::vector<std::unique_ptr<CKeyword>>& Keywords() {
  // Filled by push_back in a lambda because the elements of an initializer list can only be
  // copied, which unique_ptr forbids.
  static const std::vector<std::unique_ptr<CKeyword>> keywords = [] {
    std::vector<std::unique_ptr<CKeyword>> list;
    list.push_back(std::make_unique<CTimescaleKeyword>());
    list.push_back(std::make_unique<CCheckedKeyword>("initparam", 6));
    list.push_back(std::make_unique<CCheckedKeyword>("propagate", 4));
    list.push_back(std::make_unique<CCheckedKeyword>("supply", 3));
    list.push_back(std::make_unique<CCheckedKeyword>("include", 2));
    return list;
  }();
  return keywords;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The line before "//" when the line's first '/' starts it.
std::string_view StripLineComment(std::string_view line) {
  const std::size_t slash = line.find('/');
  if (slash != std::string_view::npos && slash + 1 < line.size() && line[slash + 1] == '/')
    return line.substr(0, slash);
  return line;
}

// Splits at every ':' and trims each piece. Empty pieces are kept, so a line with n colons gives n
// + 1 fields: "supply: a:" gives "supply", "a" and "", which passes as three.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = line.find(':', start);
    fields.emplace_back(TrimBlanks(line.substr(start, colon == std::string_view::npos ? line.npos : colon - start)));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return fields;
}

}  // namespace

// Reads and executes the whole file at once. An empty file name means no configuration and is no
// error; a file that cannot be read is reported and counted. A bad statement is counted too, but
// the statements after it are still executed.
CVeriogQRTVConfigFileParser::CVeriogQRTVConfigFileParser(const std::string& fileName) : m_fileName(fileName) {
  if (fileName.empty()) return;
  std::vector<std::string> lines;
  if (!port::ReadLines(port::ResolvePath(fileName), lines)) {
    std::fprintf(stderr, "Error: cannot open configuration file %s\n", fileName.c_str());
    ++m_errorCount;
    return;
  }
  for (const std::string& line : lines) {
    const std::string_view statement = TrimBlanks(StripLineComment(line));
    if (statement.empty()) continue;
    const std::vector<std::string> fields = SplitFields(statement);
    // FindKeyword has already reported the error when it returns null. m_statement is raised only
    // afterwards and only for lines with a statement, so blank and comment lines do not move the
    // number that ReportError prints.
    if (const CKeyword* keyword = FindKeyword(fields)) keyword->Execute(*this, fields);
    ++m_statement;
  }
}

CVeriogQRTVConfigFileParser::~CVeriogQRTVConfigFileParser() = default;

// Leaves the caller's value alone when the file set no timescale, so a default can be put into
// `timescale` beforehand.
void CVeriogQRTVConfigFileParser::ApplyTimescale(std::string& timescale) const {
  if (m_hasTimescale) timescale = m_timescale;
}

// Of several timescale statements the last one wins.
void CVeriogQRTVConfigFileParser::SetTimescale(const std::string& timescale) {
  m_timescale = timescale;
  m_hasTimescale = true;
}

void CVeriogQRTVConfigFileParser::ReportError(const std::string& text) {
  const std::string message =
      "Error parsing configuration file " + m_fileName + "(" + std::to_string(m_statement) + "): " + text + "\n";
  std::fwrite(message.data(), 1, message.size(), stderr);
  ++m_errorCount;
}

// Matches the first field exactly, including its case. Each null result comes with one reported
// error.
const CKeyword* CVeriogQRTVConfigFileParser::FindKeyword(const std::vector<std::string>& fields) {
  // The conditional gives a temporary string, which the reference keeps alive until the function
  // ends.
  const std::string& first = fields.empty() ? std::string() : fields[0];
  for (const auto& keyword : Keywords()) {
    if (keyword->GetName() != first) continue;
    const int count = static_cast<int>(fields.size());
    if (count == keyword->GetParamCount()) return keyword.get();
    // Messages leave out the keyword's own field: "initparam" with four fields against the six
    // wanted reads "needs 5 parameters but 3 given".
    const int needed = keyword->GetParamCount() - 1;
    ReportError(keyword->GetName() + " needs " + std::to_string(needed) +
                (needed == 1 ? " parameter " : " parameters ") + "but " + std::to_string(count - 1) + " given");
    // Returning here keeps a known keyword with a wrong count from being reported as unknown as
    // well.
    return nullptr;
  }
  ReportError("unknown keyword " + first);
  return nullptr;
}

}  // namespace verinet
