#pragma once
// symexport's command line: a general parser of switches ("-name" followed
// by its values) over a registered table, and the program's 27 switches with
// one accessor each. Names are found without regard to case; the usage lists
// them in that order. The usage and the switch messages end their lines in
// "\r\n", as scripts comparing them expect.
#include <memory>
#include <string>
#include <vector>

class CSwitchParser {
 public:
  struct Switch {
    bool present = false;
    std::string description;
    unsigned takesValue = 0;  // the least number of values; non-zero collects values
    unsigned maxValues = 0;   // collection stops at this many; 0 for no limit
    std::vector<std::string> values;
  };

  CSwitchParser();
  ~CSwitchParser();
  CSwitchParser(const CSwitchParser&) = delete;
  CSwitchParser& operator=(const CSwitchParser&) = delete;

  // A name registered before (in any case) keeps its first record.
  void AddSwitch(const std::string& name, const std::string& description, unsigned takesValue, unsigned maxValues);
  // The arguments (argv[0] included), each taken whole as one token.
  bool Parse(int argc, const char* const* argv, std::string& message);
  // A command line split at blanks outside double quotes, then as Parse. A
  // quoting error of the line throws std::runtime_error.
  bool ParseLine(const std::string& line, std::string& message);
  // False on an unknown switch or a switch short of values. The message holds
  // the unknown-switch lines, "\r\n" and the usage, on success too. A token
  // beginning with "-" is a switch; the others are values of the switch
  // before them, each as it stands (blanks and quotes kept).
  bool ParseArguments(const std::vector<std::string>& arguments, std::string& message);
  bool IsSet(const std::string& name) const;
  // The first value; "" for a switch without values.
  std::string GetValue(const std::string& name) const;
  std::vector<std::string> GetValues(const std::string& name) const;
  std::string Usage() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The argument in double quotes when it holds a blank and does not begin with one.
std::string QuoteArgument(const std::string& argument);
// "\-name" gives "-name"; any other text stays.
std::string UnescapeLeadingMinus(const std::string& text);

// symexport's switches. Paths come back in normal form ('/' separators,
// unquoted); an absent path or text switch gives "".
class CCommandLineOptions {
 public:
  CCommandLineOptions();
  bool Parse(int argc, const char* const* argv, std::string& message);
  // "Usage:" and one line for each switch.
  std::string Usage() const;

  bool IsVersion() const;
  bool HasFile() const;
  std::string GetFile() const;
  bool IsSaveSymeditSymbol() const;
  std::string GetSavePath() const;
  bool IsExport() const;
  // The export value, else the symbol value.
  std::string GetExportPath() const;
  bool IsImport() const;
  std::string GetImportPath() const;
  // The import path names a library: its last element is lib.cfg or sym.lib in any case.
  bool IsImportLibrary() const;
  bool IsLoadSymeditSymbol() const;
  std::string GetLoadPath() const;
  bool IsSymbol() const;
  bool IsUpdate() const;
  std::string GetUpdatePath() const;
  std::string GetOatPath() const;
  std::vector<std::string> GetLoad() const;
  bool IsHkp() const;
  std::string GetHkpPath() const;
  std::vector<std::string> GetSymbolNames() const;
  std::string GetHkpToolPath() const;
  std::string GetLmcPath() const;
  std::string GetPartition() const;
  std::string GetPartPartition() const;
  // The first value split at ';'.
  std::vector<std::string> GetPdb() const;
  bool IsSkipColors() const;
  bool IsCaseSensitive() const;
  bool IsNoTimestamp() const;
  bool IsSwapGroups() const;
  bool IsExtStyles() const;
  bool IsHiRes() const;
  bool IsReservedSheets() const;
  bool IsFullImport() const;
  std::string GetRefDes() const;
  std::string GetIniFile() const;

 private:
  std::string PathValue(const char* name) const;
  std::string TextValue(const char* name) const;

  std::unique_ptr<CSwitchParser> parser_;
};
