#pragma once
// The netlister's entry: one run from the argument vector to the exit code.
// The run reads its switches and "sknetlister.ini", prepares the SPICE side
// files, then either starts simwire (-spice) or opens the design database and
// writes the VHDL-AMS files of the design (or, with -gensym, the entity of one
// symbol). Everything a run holds belongs to the run: the entry may be called
// several times in one process.
#include <string>
#include <string_view>

namespace profile {
class IniFile;
}

namespace vhdlams {

class VHDLgen;

// Exit codes of a run.
constexpr int kExitDone = 0;    // the netlist, the -gensym file or the simwire run was made
constexpr int kExitFailed = 1;  // usage, no design, design not loaded, netlisting or simwire failed

enum class Language { kVhdlAms, kSpice };

// The switches of one run, filled once from the command line.
struct NetlisterOptions {
  std::string programName;  // as given (argv[0])
  std::string designName;   // the last plain argument, lower-cased
  Language language = Language::kVhdlAms;
  std::string path;         // -path: simwire's -j
  std::string levels;       // -levels: simwire's -L
  std::string amsVersion;   // -amsver: chooses the context-clause section
  bool generateSymbol = false;  // -gensym
  bool dereplicate = false;     // -dereplicate
  bool baseMode = false;        // -noend
  bool source = false;          // -source
  bool useRefdes = false;       // -refdes
  bool oneFile = false;         // -onefile
  bool usageRequested = false;  // no argument, or an argument starting with "-h"
  bool unknownSwitch = false;   // an argument starting with '-' that no switch is
};

// Parses the arguments (argv[0] is the program name). Arguments are compared
// lower-cased, except the value after -path, -levels and -amsver. An unknown
// switch prints "Error: Unrecognized option '<switch>'" and sets
// unknownSwitch, and parsing goes on (so that every unknown one is named);
// an argument starting with "-h" stops parsing with usageRequested set.
NetlisterOptions ParseNetlisterArguments(int argc, const char* const* argv);

// The usage text (messages 1 and 2).
std::string UsageText(std::string_view programName);
// Prints the usage text on standard error.
void PrintUsage(std::string_view programName);

// The ini section whose lines are the context clauses: "ContextClauses2009.2"
// when the AMS version is not lower than "2009.2" byte for byte and that
// section is present, else "ContextClauses".
const char* ContextClauseSection(const profile::IniFile& ini, std::string_view amsVersion);
// Adds the lines of that section to the context clauses of `gen`.
void ReadContextClauses(VHDLgen& gen, const profile::IniFile& ini, std::string_view amsVersion);

// Runs the netlister once; returns the exit code.
int RunVhdlNetlister(int argc, const char* const* argv);

}  // namespace vhdlams
