// The editor settings file: choosing it, reading its lines and includes,
// resolving the file names its lines hold.
#include "sk/inifile.h"

#include <boost/regex.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "app/location_map.h"
#include "app/paths.h"
#include "cpp/environment.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "port/path.h"
#include "port/text.h"
#include "sk/errors.h"

namespace edif::sk {

struct CInifile::Impl {
  virtual ~Impl() = default;
  Table table;
  bool incomplete = false;
  std::string unreadable;
};

CInifile::CInifile() : impl_(std::make_unique<Impl>()) {}
CInifile::~CInifile() = default;

void CInifile::Add(const std::string& keyword, const Entry& entry) { impl_->table[keyword].push_back(entry); }

bool CInifile::Get(const std::string& keyword, Entry& fields) const {
  auto found = impl_->table.find(keyword);
  if (found == impl_->table.end() || found->second.empty()) return false;
  const Entry& first = found->second.front();
  fields.insert(fields.end(), first.begin(), first.end());
  return true;
}

CInifile::const_iterator CInifile::Find(const std::string& keyword) const { return impl_->table.find(keyword); }
CInifile::const_iterator CInifile::End() const { return impl_->table.end(); }
const CInifile::Table& CInifile::GetTable() const { return impl_->table; }
void CInifile::MarkIncomplete() { impl_->incomplete = true; }
bool CInifile::IsIncomplete() const { return impl_->incomplete; }
void CInifile::MarkUnreadable(const std::string& reason) { impl_->unreadable = reason; }
const std::string& CInifile::Unreadable() const { return impl_->unreadable; }

// --- Line functions

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The next field of a line's rest: a text in double quotes (without them),
// else a run of characters up to a blank; the rest then begins at the field
// after it. Works in place, so a long line costs no more than a read of it.
bool TakeToken(std::string_view& rest, std::string& field) {
  if (rest.size() >= 3 && rest.front() == '"') {
    const std::size_t close = rest.find('"', 1);
    if (close != std::string_view::npos && close > 1) {
      field.assign(rest.substr(1, close - 1));
      rest = port::TrimView(rest.substr(close + 1));
      return true;
    }
  }
  std::size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  if (end == 0) return false;
  field.assign(rest.substr(0, end));
  while (end < rest.size() && IsBlank(rest[end])) ++end;
  rest = port::TrimView(rest.substr(end));
  return true;
}

}  // namespace

bool NextToken(std::string& rest, std::string& field) {
  std::string_view view(rest);
  if (!TakeToken(view, field)) return false;
  rest = std::string(view);
  return true;
}

std::string StripQuotes(const std::string& text) {
  static const boost::regex quoted(R"re("(.+)")re");
  const std::string trimmed = cpp::Trim(text);
  boost::smatch m;
  if (boost::regex_match(trimmed, m, quoted)) return cpp::Trim(m[1]);
  return trimmed;
}

void CutComment(std::string& line) {
  const auto bar = line.rfind('|');
  if (bar != std::string::npos) line = cpp::Trim(line.substr(0, bar));
}

std::string ExpandUserPrefs(const std::string& text) {
  static const std::string marker = "$USERNAME_prefs";
  const auto at = text.find(marker);
  if (at == std::string::npos) return text;
  std::string user;
  if (!cpp::GetEnv("USERNAME", user) && !cpp::GetEnv("USER", user)) return text;
  std::string expanded = text;
  expanded.replace(at, 9, user);
  return expanded;
}

// --- Parser

namespace {

// The path under which a file counts as being read: its canonical form where
// it exists.
std::string ReadingKey(const std::string& path) {
  std::error_code error;
  const auto canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

// Why the file cannot be opened for reading ("" when it can); a FIFO or a
// device is not opened at all.
std::string OpenProblem(const std::string& path) {
  const std::string resolved = port::ResolvePath(cpp::ToNativePath(path));
  std::error_code error;
  const auto status = std::filesystem::status(resolved, error);
  if (error) return error.message();
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  errno = 0;
  if (!std::ifstream(resolved)) return std::strerror(errno != 0 ? errno : EACCES);
  return {};
}


[[noreturn]] void CannotFind(const std::string& name) { throw std::runtime_error("cannot find : " + name + "\n"); }

}  // namespace

CIniFileParser::CIniFileParser(const std::string& path, cpp::IEnvironmentVars* variables, CInifile& target)
    : CIniFileParser(path, variables, target, nullptr) {}

CIniFileParser::CIniFileParser(const std::string& path, cpp::IEnvironmentVars* variables, CInifile& target,
                               SReading* reading)
    : path_(path), variables_(variables), target_(target), reading_(reading ? reading : &ownReading_) {
  handlers_ = {
      {"read", &CIniFileParser::ReadInclude},
      {"rw", &CIniFileParser::ReadIncludeRw},
      {"default", &CIniFileParser::ReadInclude},
      {"libsr", &CIniFileParser::ReadInclude},
      {"libsrw", &CIniFileParser::ReadInclude},
      {"dir", &CIniFileParser::ReadDir},
      {"allow_value_mixed_file", &CIniFileParser::ReadMixedValueFile},
  };
}

void CIniFileParser::Read() {
  const std::string native = cpp::ToNativePath(path_);
  // Only regular files: a folder or a device named by a line is no settings file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(port::ResolvePath(native), error))
    throw std::runtime_error("cannot open file " + native);
  std::ifstream in(port::ResolvePath(native));
  if (!in) throw std::runtime_error("cannot open file " + native);
  const std::string key = ReadingKey(port::ResolvePath(native));
  reading_->chain.insert(key);
  ++reading_->filesRead;
  try {
    // A line is held to the length the sheet and symbol readers allow; a
    // longer one makes the settings unreadable (a cut line would lose what
    // it names).
    constexpr std::size_t kMaxLineLength = std::size_t{64} << 20;
    std::streambuf& buffer = *in.rdbuf();
    std::string line;
    for (std::size_t number = 1;; ++number) {
      line.clear();
      int c = buffer.sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      for (; c != std::char_traits<char>::eof() && c != '\n'; c = buffer.sbumpc()) {
        if (line.size() >= kMaxLineLength) {
          if (target_.Unreadable().empty())
            target_.MarkUnreadable("line " + std::to_string(number) + " of " + native + " is longer than " +
                                   std::to_string(kMaxLineLength) + " characters");
          reading_->chain.erase(key);
          return;
        }
        line.push_back(static_cast<char>(c));
      }
      line = cpp::Trim(line);
      if (line.empty() || line[0] == '|') continue;
      CutComment(line);
      ProcessLine(line);
    }
  } catch (...) {
    reading_->chain.erase(key);
    throw;
  }
  reading_->chain.erase(key);
}

void CIniFileParser::ProcessLine(const std::string& line) {
  // No record uses more than its first few fields (a DIR line its kind,
  // folder and name; an include its file, mode and alias; a style its three
  // numbers): the rest of a line is not kept, so a line of millions of
  // words costs what reading it does, not a string for each word.
  constexpr std::size_t kMaxFields = 16;
  std::vector<std::string> fields;
  std::string_view rest(line);
  std::string field;
  while (fields.size() < kMaxFields && TakeToken(rest, field)) fields.push_back(field);
  if (fields.empty()) return;
  auto handler = handlers_.find(fields.front());
  if (handler != handlers_.end())
    (this->*(handler->second))(fields);
  else
    AddEntry(fields);
}

void CIniFileParser::AddEntry(const std::vector<std::string>& fields) {
  if (fields.empty()) return;
  target_.Add(fields.front(), std::vector<std::string>(fields.begin() + 1, fields.end()));
}

std::string CIniFileParser::ResolveFileName(const std::string& name, const std::string& alias) const {
  if (!alias.empty()) {
    const std::string inFolder = "$" + alias + "\\" + cpp::GetLeafName(name);
    const std::string resolved = ResolveFileName(inFolder, std::string());
    if (auto found = port::FindCaseInsensitive(resolved)) return *found;
    CannotFind(name);
  }
  std::string n = cpp::Trim(ExpandUserPrefs(name));
  if (n == ".") return GetPathDirectory(path_);
  n = StripQuotes(n);
  std::string expanded;
  cpp::ExpandVariables(n, variables_, expanded);
  if (expanded.empty()) CannotFind(name);  // the empty name is no path
  const std::string complete = cpp::ResolvePath(cpp::ToNativePath(expanded), cpp::ToNativePath(path_));
  if (!cpp::IsValidPath(complete)) CannotFind(name);
  return cpp::NormalizePath(complete).string();
}

void CIniFileParser::IncludeFile(const std::string& path) {
  const std::string native = cpp::ToNativePath(path);
  if (reading_->chain.count(ReadingKey(port::ResolvePath(native)))) {
    std::cerr << "settings file " << native << " includes itself\n";
    return;
  }
  // Each include is read inside the one that names it: the chain is held
  // to a depth no real set of settings comes near.
  constexpr std::size_t kMaxIncludeDepth = 64;
  if (reading_->chain.size() >= kMaxIncludeDepth) {
    std::cerr << "settings file " << cpp::ToNativePath(path_) << " includes " << native << " more than "
              << kMaxIncludeDepth << " files deep; it is not read\n";
    target_.MarkIncomplete();
    return;
  }
  // A file may be read again by a later include (its values then count
  // again), but no real set of settings reads thousands of files.
  constexpr std::size_t kMaxFilesRead = 4096;
  if (reading_->filesRead >= kMaxFilesRead) {
    std::cerr << "settings file " << cpp::ToNativePath(path_) << " includes " << native << " after "
              << kMaxFilesRead << " files were read; it is not read\n";
    target_.MarkIncomplete();
    return;
  }
  // An included file that is there but cannot be read makes the settings
  // unreadable, as a draw.ini that cannot be read does: the libraries it
  // names would be missing without a word.
  std::error_code error;
  if (std::filesystem::exists(port::ResolvePath(native), error)) {
    if (const std::string reason = OpenProblem(path); !reason.empty()) {
      if (target_.Unreadable().empty()) target_.MarkUnreadable("cannot open file " + native + ": " + reason);
      return;
    }
  }
  try {
    CIniFileParser(path, variables_, target_, reading_).Read();
  } catch (const std::exception& e) {
    std::cerr << ::sk::ExceptionText(e) << '\n';
  }
}

void CIniFileParser::ReadInclude(const std::vector<std::string>& fields) {
  const std::string name = fields.size() > 1 ? fields[1] : std::string();
  const std::string alias = fields.size() > 2 ? fields[2] : std::string();
  IncludeFile(ResolveFileName(name, alias));
}

void CIniFileParser::ReadIncludeRw(const std::vector<std::string>& fields) {
  const std::string name = fields.size() > 1 ? fields[1] : std::string();
  const std::string alias = fields.size() > 3 ? fields[3] : std::string();
  IncludeFile(ResolveFileName(name, alias));
}

void CIniFileParser::ReadDir(const std::vector<std::string>& fields) {
  // A line without its folder is kept as it is: the configuration reads it
  // as naming the project folder.
  if (fields.size() < 3) return AddEntry(fields);
  std::vector<std::string> resolved = fields;
  resolved[2] = cpp::ToNativePath(ResolveFileName(fields[2], std::string()));
  AddEntry(resolved);
}

void CIniFileParser::ReadMixedValueFile(const std::vector<std::string>& fields) {
  std::vector<std::string> resolved = fields;
  if (resolved.size() > 1)
    resolved[1] = cpp::ToNativePath(cpp::Path(GetPathDirectory(path_)) / cpp::Path(fields[1]));
  AddEntry(resolved);
}


bool ReadIniFile(const std::string& directory, CInifile& settings, bool quiet) {
  const std::unique_ptr<cpp::IEnvironmentVars> variables = cpp::CreateNvxEnvironment(directory);
  try {
    const std::string draw = (cpp::Path(directory) / "draw.ini").string();
    const std::string penmark = (cpp::Path(directory) / "penmark.ini").string();
    std::string chosen = port::FindCaseInsensitive(draw) ? draw : penmark;
    auto found = port::FindCaseInsensitive(chosen);
    if (!found) {
      if (!quiet) std::cerr << "cannot read settings file " << cpp::ToNativePath(chosen) << '\n';
      return false;
    }
    // A settings file that is there but cannot be read is no absent one: the
    // caller reports it (a project is not loaded without its settings).
    if (const std::string reason = OpenProblem(*found); !reason.empty()) {
      settings.MarkUnreadable("cannot open file " + cpp::ToNativePath(*found) + ": " + reason);
      return false;
    }
    CIniFileParser(chosen, variables.get(), settings).Read();
    // A file it includes, or a line, that could not be read fails it too.
    return settings.Unreadable().empty();
  } catch (const std::exception& e) {
    if (!quiet) std::cerr << ::sk::ExceptionText(e) << '\n';
    return false;
  }
}

}  // namespace edif::sk
