#pragma once
// symedit's command line: flag switches, switches that take the next argument
// as their value, and positional names (symbol names or files). The same
// parse serves the program's own arguments and a command line handed over
// to a running instance.
#include <functional>
#include <string>
#include <vector>

namespace symedit {

// The settings of one run as the command line gives them; every flag false
// and every text empty until the parse fills them.
struct CommandLineOptions {
  bool noIni = false;           // -noini
  bool gui = false;             // -gui
  bool version = false;         // -version
  bool sendCrash = false;       // -sendcrash
  bool newSymbol = false;       // -n
  bool sendOnly = false;        // -x
  bool freezeInterface = false; // -freezeinterface
  std::string script;           // -tcl
  std::vector<std::string> names;  // positional names
  std::string command;          // -execute
  std::string instanceId;       // -symeditid
  std::string library;          // -kelmarlib, -kelmar, -lmc
  std::string partition;        // -snapshot, -partition
  std::string defaultDirectory; // -defdir:<directory>
  std::string parent;           // -parent
  std::string symbolFile;       // -file
  std::string projectFile;      // -prj
};

// The usage: every switch the parser knows, one a line.
const char* UsageText();

// Shows a parse failure to the user.
using CommandLineReporter = std::function<void(const std::string& message)>;

// Writes "Symbol Editor: " and the message to standard error.
void ReportToStandardError(const std::string& message);

// Parses the arguments (without the program name) into `options`. False
// after a failure ("unknown option '<argument>'", "there is no value for
// switch <switch>") has been reported; what was stored before it stays.
// Fields the command line does not name keep their values; positional names
// are appended, empty words skipped. The script path and the names are
// stored in normal native form.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options,
                      const CommandLineReporter& report = ReportToStandardError);

}  // namespace symedit
