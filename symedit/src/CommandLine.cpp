// Parsing symedit's command line in three phases: switches, positional names,
// normal forms.
#include "symedit/CommandLine.h"

#include <cstddef>
#include <iostream>
#include <stdexcept>

#include "cpp/path.h"

namespace symedit {

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "--" itself ends the switches, and so does a word that is not one; any
// other word beginning with '-' ("--help" too) is a switch, known or not.
bool EndsSwitchPhase(const std::string& argument) { return argument == "--" || !StartsWith(argument, "-"); }

// -defdir:"dir\" gives dir: one leading and one trailing quote, then one
// trailing backslash, are dropped.
std::string CleanDefaultDirectory(std::string value) {
  if (value.empty()) return value;
  if (value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  if (!value.empty() && value.back() == '\\') value.pop_back();
  return value;
}

// False means only that the word is no flag, and Parse then tries the switches that take a value.
// The value is used by -defdir alone, so "-gui:abc" still counts as -gui, and -defdir without a
// colon sets an empty folder.
bool TryFlagSwitch(const std::string& argument, CommandLineOptions& o) {
  // Splitting at the first colon keeps a drive letter whole: "-defdir:C:\lib" gives C:\lib.
  const std::size_t colon = argument.find(':');
  const std::string name = argument.substr(0, colon);
  const std::string value = colon == std::string::npos ? std::string() : argument.substr(colon + 1);
  if (name == "-noini") o.noIni = true;
  else if (name == "-gui") o.gui = true;
  else if (name == "-version") o.version = true;
  else if (name == "-sendcrash") o.sendCrash = true;
  else if (name == "-n") o.newSymbol = true;
  else if (name == "-x") o.sendOnly = true;
  else if (name == "-defdir") o.defaultDirectory = CleanDefaultDirectory(value);
  else if (name == "-showconsole") {
  } else if (name == "-freezeinterface") o.freezeInterface = true;
  else return false;
  return true;
}

// Returns the address of the field inside the options, or null for an unknown switch. Several
// spellings share a field, so the later one wins: "-partition A -snapshot B" leaves B. The whole
// word must match, so "-file:x" is unknown.
std::string* ValueSwitchField(const std::string& argument, CommandLineOptions& o) {
  static const struct {
    const char* name;
    std::string CommandLineOptions::*field;
  } kSwitches[] = {
      {"-tcl", &CommandLineOptions::script},          {"-execute", &CommandLineOptions::command},
      {"-symeditid", &CommandLineOptions::instanceId}, {"-kelmarlib", &CommandLineOptions::library},
      {"-kelmar", &CommandLineOptions::library},      {"-snapshot", &CommandLineOptions::partition},
      {"-partition", &CommandLineOptions::partition}, {"-lmc", &CommandLineOptions::library},
      {"-parent", &CommandLineOptions::parent},       {"-file", &CommandLineOptions::symbolFile},
      {"-prj", &CommandLineOptions::projectFile},
  };
  for (const auto& s : kSwitches)
    if (argument == s.name) return &(o.*s.field);
  return nullptr;
}

// Switches count only before the first positional word: in "-n a -gui" the last word is a name.
// Errors are thrown as exceptions, which ParseCommandLine turns into a report; fields set before
// the throw keep their values.
void Parse(const std::vector<std::string>& arguments, CommandLineOptions& o) {
  std::size_t cursor = 0;
  for (; cursor < arguments.size(); ++cursor) {
    const std::string& argument = arguments[cursor];
    if (EndsSwitchPhase(argument)) break;
    if (TryFlagSwitch(argument, o)) continue;
    std::string* field = ValueSwitchField(argument, o);
    if (field == nullptr) throw std::logic_error("unknown option '" + argument + "'");
    // A word beginning with '-' is not taken as a value, so "-file -n" is an error and does not
    // swallow -n. An empty word is accepted as a value.
    if (cursor + 1 >= arguments.size() || StartsWith(arguments[cursor + 1], "-"))
      throw std::logic_error("there is no value for switch " + argument);
    *field = arguments[++cursor];
  }
  // Only the first "--" is dropped; a second one is kept as a name.
  if (cursor < arguments.size() && arguments[cursor] == "--") ++cursor;
  for (; cursor < arguments.size(); ++cursor)
    if (!arguments[cursor].empty()) o.names.push_back(arguments[cursor]);
  // Only the script and the names are normalised here; the library, project and symbol file stay
  // as typed. An empty script means that there is none and is left empty.
  if (!o.script.empty()) o.script = cpp::NormalizeNativePath(o.script);
  for (std::string& name : o.names) name = cpp::NormalizeNativePath(name);
}

}  // namespace

// This text is separate from the switch tables, so a new switch has to be added in both places.
// Parse itself knows neither "--help" nor "--version" and would report them as unknown, so the
// caller must answer them before parsing, as main does.
const char* UsageText() {
  return "Usage: symedit [switches ...] [--] [names ...]\n"
         "Without -tcl or -execute (or with -gui) the window opens; with them the run has none.\n"
         "  -tcl <file>            source this Tcl script after start-up\n"
         "  -execute <text>        evaluate these Tcl commands after start-up, before the script\n"
         "  -gui                   the window even with -tcl or -execute\n"
         "  -file <file>           a symbol file to open (with -n, to create)\n"
         "  -n                     the names (or the -file) are new symbols\n"
         "  -parent <kind>         kelmar, kelmarlib, lmc or sk; anything else: stand-alone\n"
         "  -kelmar <folder>       the library (also -kelmarlib, -lmc)\n"
         "  -kelmarlib <folder>    the library\n"
         "  -lmc <folder>          the library\n"
         "  -partition <name>      the partition the names are opened from or created in (also -snapshot)\n"
         "  -snapshot <name>       the partition\n"
         "  -prj <file>            the project file\n"
         "  -symeditid <id>        the instance id for the hand-over\n"
         "  -x                     only hand the command line to a running instance\n"
         "  -noini                 no profile file: settings live in memory only\n"
         "  -defdir:<folder>       the default folder\n"
         "  -freezeinterface       opened symbols refuse new pins\n"
         "  -sendcrash             accepted; nothing to do here\n"
         "  -showconsole           accepted; nothing to do here\n"
         "  -version               print the editor's version\n"
         "  --help                 print this text\n"
         "  --version              print the suite's version\n"
         "  --                     ends the switches: every later word is a name\n";
}

void ReportToStandardError(const std::string& message) {
  std::cerr << "Symbol Editor: " << message << std::endl;
}

// The options are filled in place and not reset: names are appended to what is already there, and
// after a false result the structure may be partly filled. The reporter may be empty, in which
// case the failure shows only in the result.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options,
                      const CommandLineReporter& report) {
  try {
    Parse(arguments, options);
    return true;
  } catch (const std::exception& e) {
    if (report) report(e.what());
    return false;
  }
}

}  // namespace symedit
