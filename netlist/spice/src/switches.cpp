// Switches, the usage text and the ini file "wirebench.ini".
#include <spice/SpiceSettings.h>
#include <sys/stat.h>

#include <ob/obdefs.h>
#include <ob/obpath.h>
#include <ob/oburl.h>
#include <ob/obwdir.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Only this many bytes of the ini file are read.
constexpr std::size_t kIniFileBytes = 512;

// Reads a decimal number the way atoi does (leading blanks, a sign, digits;
// no digits give 0), clamped to the range of int instead of overflowing.
int ReadNumber(const std::string& text) {
  errno = 0;
  long value = std::strtol(text.c_str(), nullptr, 10);
  // Where long is wider than int, these tests do the clamping: 3000000000 gives INT_MAX. Where
  // both have the same width they never apply, and strtol has already stopped at the same limits.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool StartsWith(const char* text, const char* prefix) {
  // Only the length of the prefix is compared, so "-helpme" also starts with "-help". Neither
  // pointer may be null.
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

bool SpiceSettings::CheckHelpRequest(int argc, const char* const* argv) {
  // A call without arguments counts as a request for help, and the loop is then skipped.
  bool help = argc <= 1;
  for (int i = 1; !help && i < argc; ++i) {
    // The null test comes first because StartsWith reads its text unconditionally.
    if (argv[i] && (StartsWith(argv[i], "-?") || StartsWith(argv[i], "-help"))) help = true;
  }
  if (help) PrintUsage();
  return help;
}

void SpiceSettings::PrintUsage() {
  // The switches of docs/simwire.md's table, one line each.
  static const char* const kUsage[] = {
      "Usage:  simwire <switches> groupname [levelname ...]\n\n",
      "Writes the SPICE netlist of the testbench groupname of the design database\n",
      "\"database\" in the current folder; each levelname is an extra LEVEL= stop level.\n",
      "Switches are single characters after '-', case-insensitive and combinable\n",
      "(-fdx); a switch that takes a value takes the rest of its word (-kmy.cfg).\n\n",
      "where <switches> are one or more of the following:\n",
      "  -p          PSpice wirelist (Default)\n",
      "  -m          HSPICE wirelist\n",
      "  -s          Berkeley SPICE wirelist\n",
      "  -e          Dracula wirelist (HSPICE form)\n",
      "  -_          Voltra mixed-signal wirelist\n",
      "  -__         Voltra mixed-signal wirelist, subcircuits after the top level\n",
      "  -f          Flatten the wirelist (Default)\n",
      "  -h          Hierarchical wirelist: one subcircuit per block\n",
      "  -n          Use node names, not numbers\n",
      "  -#          Use node names, not numbers\n",
      "  -d          Write a dictionary of net = node lines (Default)\n",
      "  -q          Quiet ... no dictionary\n",
      "  -v          Write a dictionary that also lists internal nets\n",
      "  -w          Use .PRINT instead of .PROBE\n",
      "  -i          Ignore .PRINTs or .PROBEs: no probe pass\n",
      "  -9          .PROBE/CSDF alone\n",
      "  -x          Write the cross-reference file <groupname>.xrf\n",
      "  -k<file>    Configuration file (Default: $KRN_HOME/standard/wirebench.cfg)\n",
      "  -g<file>    Header file copied into the netlist\n",
      "  -@<file>    Parameterized attribute file\n",
      "  -!<name>    Netlist file name (Default: the testbench name)\n",
      "  -.<ext>     Netlist file extension (Default: cir)\n",
      "  -%<folder>  Folder of the netlist file\n",
      "  -c<n>       Longest name: n characters\n",
      "  -l<level>   Use <level> as an additional LEVEL= stop level\n",
      "  -o<order>   Use <order> as first choice ORDER=\n",
      "  -y<prefix>  Use <prefix> as first choice PREFIX=\n",
      "  -=<name>    Use the attribute <name> instead of LOAD\n",
      "  -j<path>    Testbench path\n",
      "  -z          Ignore reading in .MOD files\n",
      "  -$          De-replicate the hierarchy\n",
      "  -+          Do not sort the Dracula wirelist\n",
      "  -a          Alien simulator (no defaults)\n",
      "  -t          Wirelist to AT&T\n",
      "  -7          With -_: include netlister's sources file\n",
      "              genhdl/<groupname>/<groupname>_sources.cir when it exists\n",
      "  -8          Probe all nodes: the dictionary also lists internal ($) nets\n",
      "  -b -r       Accepted, no effect\n",
      "  --help      Print this text\n",
      "  --version   Print the version of the suite\n",
  };
  // The lines go out through fputs, not as a printf format, since the text itself contains a
  // percent sign in the -% switch.
  for (const char* line : kUsage) std::fputs(line, stdout);
  std::fflush(stdout);
}

// Applies the switches of one word from left to right, so a later one overrides an earlier one
// that sets the same value. The leading '-' is not required, as it is skipped like other unknown
// characters. For "-fdx" three flags are set; for "-nkmy.cfg" the n is applied, and k then takes
// "my.cfg" and ends the word.
void SpiceSettings::ParseSwitches(const std::string& word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(word[i]);
    // Blanks, control characters, bytes above 'z' and those outside ASCII are no switches. The
    // unsigned type keeps the value within the range that tolower accepts.
    if (c < 33 || c > 122) continue;
    // A value switch takes the rest of the word; the scan of the word ends.
    const std::string rest = word.substr(i + 1);
    switch (std::tolower(c)) {
      case 'a': alienSimulator = 1; break;
      case 'b': break;
      // A value without digits, as in a bare "-c", sets the length to 0 and not back to the
      // default.
      case 'c': maxNameChars = ReadNumber(rest); return;
      case 'd': writeDictionary = 1; break;
      case 'e':
        // Dracula output uses the HSPICE form with node names, so this one switch sets all three
        // values. It overrides an earlier -p, but a later -m or -s still changes the simulator.
        simulator = kHspice;
        dracula = 1;
        useNodeNames = 1;
        break;
      case 'f': flatten = 1; break;
      case 'g': headerFile = rest; return;
      case 'h': flatten = 0; break;
      case 'i': ignorePrintProbe = 1; break;
      case 'j': projectPath = rest; return;
      case 'k': configFile = rest; return;
      case 'l':
        // An empty level is dropped, unlike the other text switches, which store an empty rest: a
        // bare "-k" empties the configuration file name.
        if (!rest.empty()) AddLevel(rest);
        return;
      case 'm': simulator = kHspice; break;
      case 'n': useNodeNames = 1; break;
      case 'o': firstChoiceOrder = rest; return;
      case 'p':
        // Once -e was seen, -p has no effect, so "-ep" and "-pe" both end with HSPICE.
        if (dracula == 1) {
          std::fputs("Ignoring -p switch since wirelisting to Dracula III ... \n", stdout);
        } else {
          simulator = kPspice;
        }
        break;
      case 'q': writeDictionary = 0; break;
      case 'r': break;
      case 's': simulator = kBerkeley; break;
      case 't': attWirelist = 1; break;
      case 'v': verboseDictionary = 1; break;
      case 'w': probeKeyword = ".PRINT"; break;
      case 'x': writeCrossReference = 1; break;
      case 'y': firstChoicePrefix = rest; return;
      case 'z': readModelFiles = false; break;
      case '#': useNodeNames = 1; break;
      // Besides asking for the .PROBE/CSDF line, this flag turns off the brackets that
      // FormatNodeReference puts around PSpice node names.
      case '9': tractoAnalogDependencies = 1; break;
      case '@': paramAttributeFile = rest; return;
      // The extension is stored without its point: "-.net" stores "net".
      case '.': circuitExtension = rest; return;
      case '!': circuitName = rest; return;
      case '=': loadAttribute = rest; return;
      case '+': noDraculaSort = 1; break;
      case '_':
        simulator = kVoltra;
        useNodeNames = 1;
        // Replaces an extension given earlier; a "-." switch that comes after this one still wins.
        circuitExtension = "cir";
        if (i + 1 < word.size() && word[i + 1] == '_') {
          // The second underscore is consumed here so that the loop does not take it for another
          // switch.
          ++i;
          voltraSubcktsLast = true;
        }
        break;
      case '$': dereplicate = 1; break;
      case '%': outputFolder = rest; return;
      case '7': includeSources = 1; break;
      case '8': probeAllNodes = 1; break;
      default: break;  // '-', 'u', digits 0-6, punctuation: skipped
    }
  }
}

// Reads the settings in rising priority: defaults, ini file, command line. Single values from the
// command line therefore replace those of the ini file, while levels from both add up. False is
// returned only when there are no arguments, in which case the settings stay as they were.
bool SpiceSettings::ReadIniAndArguments(std::string& designName, int argc, const char* const* argv) {
  if (argc < 2) {
    PrintUsage();
    return false;
  }
  // This has to come before both sources are read, or it would undo their switches.
  ResetToDefaults();

  // The ini file is looked for along the work folders; a missing file is no error.
  // Only a regular file counts: a pipe or a device named so would block the
  // run or never end, and is taken as no ini file.
  char iniPath[OB_PATH_BUF] = {};
  struct stat iniStatus {};
  if (obWdirFindFile("wirebench.ini", iniPath) == OB_FOUND && ::stat(iniPath, &iniStatus) == 0 &&
      S_ISREG(iniStatus.st_mode)) {
    std::FILE* ini = URL_Fopen(iniPath, "r");
    if (!ini) {
      // A file that cannot be opened does not stop the run; it goes on with the defaults and the
      // command line.
      std::fputs("Could not open ini file!\n", stderr);
    } else {
      char buffer[kIniFileBytes + 1];
      // A longer file is cut off at the limit, even in the middle of a word. The buffer gets no
      // terminating zero, so the count has to bound what is read from it.
      std::size_t count = URL_Fread(buffer, 1, kIniFileBytes, ini);
      URL_Fclose(ini);
      std::string text(buffer, strnlen(buffer, count));  // the text ends at a zero byte
      // Trim white space at both ends, then cut at runs of blanks; other
      // white space stays inside the word around it.
      std::size_t first = 0;
      while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
      std::size_t last = text.size();
      while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
      // Without the trimming, the final line end would become part of the last value, as in
      // "-kmy.cfg" followed by a newline.
      text = text.substr(first, last - first);
      std::size_t i = 0;
      while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        // Ini words are always parsed as switches, with or without '-', so a design name cannot
        // come from the file and a level only through -l.
        if (i > start) ParseSwitches(text.substr(start, i - start));
      }
    }
  }

  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i] ? argv[i] : "";
    // The collected line holds the arguments alone, each followed by a blank; neither the program
    // name nor ini words go in.
    commandLine += argument;
    commandLine += ' ';
    if (!argument.empty() && argument[0] == '-') {
      ParseSwitches(argument);
    } else if (designName.empty()) {
      // The first plain argument names the design if the caller passed an empty name; later ones
      // are levels. With "tb A B" the design is tb, and B stands before A in the level list.
      designName = argument;
    } else {
      AddLevel(argument);
    }
  }
  return true;
}
