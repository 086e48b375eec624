#pragma once
// The schematic editor's settings file of a project ("draw.ini", else
// "penmark.ini"): lines of a keyword and fields, with include lines that read
// further settings files in place, and "dir" lines whose library folder is
// resolved. Every other line is kept as an entry (its fields after the
// keyword) under its keyword; keywords compare without regard to case.
// Comments run from the last '|' of a line.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cpp/strings.h"

namespace cpp {
class IEnvironmentVars;
}

namespace edif::sk {

class CInifile {
 public:
  using Entry = std::vector<std::string>;
  using Table = std::map<std::string, std::vector<Entry>, cpp::NoCasePred>;
  using const_iterator = Table::const_iterator;

  CInifile();
  ~CInifile();
  CInifile(const CInifile&) = delete;
  CInifile& operator=(const CInifile&) = delete;

  // Appends the entry to the keyword (created with this spelling when absent).
  void Add(const std::string& keyword, const Entry& entry);
  // Appends the fields of the keyword's first entry; false when it has none.
  bool Get(const std::string& keyword, Entry& fields) const;
  const_iterator Find(const std::string& keyword) const;
  const_iterator End() const;
  const Table& GetTable() const;
  // Set when an include was not read because the reading went too deep or
  // read too many files: the settings are incomplete, and a project whose
  // libraries they configure is not loaded from them.
  void MarkIncomplete();
  bool IsIncomplete() const;
  // Set by ReadIniFile when the settings file is there but cannot be read (a
  // folder, a FIFO, no permission): the reason, naming the file; "" else.
  void MarkUnreadable(const std::string& reason);
  const std::string& Unreadable() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Reads one settings file into the target; include lines read others with a
// parser of their own. The set of files being read (shared by the parsers of
// one reading) stops include cycles, and the count of files read so far
// bounds a reading whose includes fan out (a file read twice by each of its
// includers, level after level).
class CIniFileParser {
 public:
  CIniFileParser(const std::string& path, cpp::IEnvironmentVars* variables, CInifile& target);
  // Throws std::runtime_error when the file cannot be opened or a line fails.
  void Read();
  void ProcessLine(const std::string& line);
  void AddEntry(const std::vector<std::string>& fields);
  // The file a name of this file's lines stands for; std::runtime_error
  // "cannot find : <name>\n" when there is none.
  std::string ResolveFileName(const std::string& name, const std::string& alias) const;
  // Reads the file into the same target; its failure is written on standard
  // error and the reading of this file goes on.
  void IncludeFile(const std::string& path);

 private:
  using Handler = void (CIniFileParser::*)(const std::vector<std::string>& fields);
  // What the parsers of one reading share.
  struct SReading {
    std::set<std::string> chain;  // the files being read, outermost first
    std::size_t filesRead = 0;
  };
  CIniFileParser(const std::string& path, cpp::IEnvironmentVars* variables, CInifile& target,
                 SReading* reading);

  void ReadInclude(const std::vector<std::string>& fields);
  void ReadIncludeRw(const std::vector<std::string>& fields);
  void ReadDir(const std::vector<std::string>& fields);
  void ReadMixedValueFile(const std::vector<std::string>& fields);

  const std::string& path_;
  cpp::IEnvironmentVars* variables_;
  CInifile& target_;
  std::map<std::string, Handler, cpp::NoCasePred> handlers_;
  SReading ownReading_;
  SReading* reading_;
};

// The settings file of a directory into `settings`; false when there is none
// or the reading of it failed (messages on standard error unless quiet). A
// file that is there but cannot be read (also one it includes, or a line
// over the length limit) prints nothing: its reason is in
// settings.Unreadable() for the caller to report, and the answer is false.
bool ReadIniFile(const std::string& directory, CInifile& settings, bool quiet);

// Takes the next field off `rest`: a double-quoted text (without its quotes)
// or a run without white space. False (both unchanged) for an empty rest.
bool NextToken(std::string& rest, std::string& field);
// Trimmed, and without enclosing double quotes.
std::string StripQuotes(const std::string& text);
// Removes the text from the last '|' on, then trims.
void CutComment(std::string& line);
// "$USERNAME_prefs" (its first occurrence) with the user's name ($USERNAME,
// else $USER) for "$USERNAME".
std::string ExpandUserPrefs(const std::string& text);

}  // namespace edif::sk
