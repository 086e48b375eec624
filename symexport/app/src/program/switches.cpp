// The switch parser and symexport's switch table.
#include "app/switches.h"

#include <boost/tokenizer.hpp>
#include <map>
#include <sstream>
#include <vector>

#include "cpp/path.h"
#include "cpp/strings.h"

// Turns an argument list into a table of switches with their values and answers questions about
// the run from it. Switches are registered first, parsing then marks the records it meets and
// appends their values, and the option getters only read those records. The options class
// registers one fixed table in its constructor, so its callers just have to parse before they ask.
// Nothing clears the records, so a second parse on the same object adds to the first.
struct CSwitchParser::Impl {
  std::map<std::string, Switch, cpp::NoCasePred> table;

  // Null stands for a name that was never registered, which lets the getters treat it like a
  // switch that was not given.
  const Switch* Find(const std::string& name) const {
    auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
  }
};

CSwitchParser::CSwitchParser() : impl_(std::make_unique<Impl>()) {}
// Defaulted here and not in the class, because destroying the held Impl needs its complete type.
CSwitchParser::~CSwitchParser() = default;

// takesValue is the least number of values a given switch needs, and zero means that it collects
// none. maxValues is the most it collects, with zero for no limit.
void CSwitchParser::AddSwitch(const std::string& name, const std::string& description, unsigned takesValue,
                              unsigned maxValues) {
  Switch record;
  record.description = description;
  record.takesValue = takesValue;
  record.maxValues = maxValues;
  // emplace leaves an existing entry alone, so the first registration of a name wins.
  impl_->table.emplace(name, std::move(record));
}

bool CSwitchParser::Parse(int argc, const char* const* argv, std::string& message) {
  // Every argument arrives whole: a blank or a double quote inside one never
  // splits it or joins it to the next.
  std::vector<std::string> arguments;
  // A negative count cast to size_t would become a huge number and make reserve throw.
  arguments.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0);
  // A null pointer becomes an empty text, which ParseArguments skips.
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return ParseArguments(arguments, message);
}

bool CSwitchParser::ParseLine(const std::string& line, std::string& message) {
  // The null character takes the role of the escape, so backslashes in a line stay ordinary text.
  // Blanks separate and double quotes group: -file "a b" gives the two tokens -file and a b.
  const boost::escaped_list_separator<char> separator('\0', ' ', '"');
  const boost::tokenizer<boost::escaped_list_separator<char>> tokens(line, separator);
  return ParseArguments(std::vector<std::string>(tokens.begin(), tokens.end()), message);
}

bool CSwitchParser::ParseArguments(const std::vector<std::string>& arguments, std::string& message) {
  std::ostringstream out;
  bool ok = true;
  // The switch that is collecting values; while it is null, plain words are dropped. The pointer
  // stays valid because parsing adds no entries to the map and removes none.
  Switch* current = nullptr;
  for (const std::string& token : arguments) {
    // Two blanks in a row in a line produce such an empty token.
    if (token.empty()) continue;
    // A leading minus makes a switch of the token even where a value is expected. A symbol name
    // that starts with one is therefore written with a backslash before it, which GetSymbolNames
    // takes off.
    if (token[0] == '-') {
      auto found = impl_->table.find(token.substr(1));
      if (found == impl_->table.end()) {
        out << "Unknown switch: " << token << "\r\n";
        // The failure is only noted and the loop goes on, so one run reports all the unknown
        // switches.
        ok = false;
        continue;
      }
      found->second.present = true;
      // A switch without values ends the collecting of the one before it: in "-file t -hires x"
      // the word x is dropped.
      current = found->second.takesValue != 0 ? &found->second : nullptr;
    } else if (current != nullptr) {
      current->values.push_back(token);
      // With a limit of 2, a third word is dropped; with 0, the switch collects until the next
      // known switch.
      if (current->maxValues != 0 && current->values.size() >= current->maxValues) current = nullptr;
    }
  }
  // The usage text is appended on success too, so a filled message does not mean failure; the
  // return value tells.
  message = out.str() + "\r\n" + Usage();
  // This can be judged only after the last token. A closing "-file" with no word after it has 0
  // values where 1 is needed, so the parse fails; switches that were not given are not checked.
  for (const auto& [name, record] : impl_->table)
    if (record.present && record.values.size() < record.takesValue) ok = false;
  return ok;
}

bool CSwitchParser::IsSet(const std::string& name) const {
  const Switch* record = impl_->Find(name);
  return record != nullptr && record->present;
}

// Unknown, absent and valueless switches all give an empty text; IsSet tells whether the switch
// was given.
std::string CSwitchParser::GetValue(const std::string& name) const {
  const Switch* record = impl_->Find(name);
  return record == nullptr || record->values.empty() ? std::string() : record->values.front();
}

std::vector<std::string> CSwitchParser::GetValues(const std::string& name) const {
  const Switch* record = impl_->Find(name);
  return record == nullptr ? std::vector<std::string>() : record->values;
}

std::string CSwitchParser::Usage() const {
  std::string usage = "Usage:\r\n";
  // The lines come in the order of the map, not in the order of registration.
  for (const auto& [name, record] : impl_->table) {
    usage += "\t-" + name;
    if (record.takesValue != 0) usage += " param ";
    usage += " - " + record.description + "\r\n";
  }
  return usage;
}

std::string QuoteArgument(const std::string& argument) {
  // The text a b gets quotes, while ab and a text that already opens with a quote stay as they
  // are. An empty text stays empty and does not become a pair of quotes.
  if (!argument.empty() && argument[0] != '"' && argument.find(' ') != std::string::npos)
    return '"' + argument + '"';
  return argument;
}

std::string UnescapeLeadingMinus(const std::string& text) {
  // Just one backslash directly before a minus is removed: \-x becomes -x, and \x is unchanged.
  if (text.size() >= 2 && text[0] == '\\' && text[1] == '-') return text.substr(1);
  return text;
}

namespace {

struct SwitchSpec {
  const char* name;
  bool takesValue;
};

// In the order the program registers them.
constexpr SwitchSpec kSwitches[] = {
    {"version", false}, {"file", true}, {"save_symedit_symbol", true}, {"export", true}, {"import", true},
    {"load_symedit_symbol", true}, {"symbol", true}, {"update", true}, {"oat", true}, {"load", true},
    {"hkp", true}, {"symbolnames", true}, {"hkptool", true}, {"lmc", true}, {"partition", true},
    {"part_partition", true}, {"pdb", true}, {"skipcolors", false}, {"casesensitive", false},
    {"notimestamp", false}, {"swapgroups", false}, {"extstyles", false}, {"hires", false},
    {"reservedsheets", false}, {"fullimport", false}, {"refdes", true}, {"inifile", true},
};

}  // namespace

CCommandLineOptions::CCommandLineOptions() : parser_(std::make_unique<CSwitchParser>()) {
  // The flag becomes a minimum of 1 or 0 values, and the last 0 sets no upper limit. A switch such
  // as "-load a b c" therefore keeps all three words, while getters built on GetValue read just
  // the first.
  for (const SwitchSpec& spec : kSwitches) parser_->AddSwitch(spec.name, "", spec.takesValue ? 1 : 0, 0);
}

bool CCommandLineOptions::Parse(int argc, const char* const* argv, std::string& message) {
  return parser_->Parse(argc, argv, message);
}

std::string CCommandLineOptions::Usage() const { return parser_->Usage(); }

// A path as the argument gives it: quotes and blanks are part of the name.
std::string CCommandLineOptions::PathValue(const char* name) const {
  // An absent switch gives an empty text without passing through cpp::Path.
  return parser_->IsSet(name) ? cpp::Path(parser_->GetValue(name)).string() : std::string();
}

std::string CCommandLineOptions::TextValue(const char* name) const { return parser_->GetValue(name); }

bool CCommandLineOptions::IsVersion() const { return parser_->IsSet("version"); }
bool CCommandLineOptions::HasFile() const { return parser_->IsSet("file"); }
std::string CCommandLineOptions::GetFile() const { return PathValue("file"); }
bool CCommandLineOptions::IsSaveSymeditSymbol() const { return parser_->IsSet("save_symedit_symbol"); }
std::string CCommandLineOptions::GetSavePath() const { return PathValue("save_symedit_symbol"); }
bool CCommandLineOptions::IsExport() const { return parser_->IsSet("export"); }

std::string CCommandLineOptions::GetExportPath() const {
  // The path of -symbol serves only when -export is absent; with both given, -export decides.
  return IsExport() ? PathValue("export") : PathValue("symbol");
}

bool CCommandLineOptions::IsImport() const { return parser_->IsSet("import"); }
std::string CCommandLineOptions::GetImportPath() const { return PathValue("import"); }

bool CCommandLineOptions::IsImportLibrary() const {
  if (!IsImport()) return false;
  // Only the last part of the path counts: "x/LIB.CFG" names a library, "lib.cfg/x" does not.
  const std::string leaf = cpp::GetFileName(cpp::Path(GetImportPath()));
  return cpp::EqualNoCase(leaf, "lib.cfg") || cpp::EqualNoCase(leaf, "sym.lib");
}

bool CCommandLineOptions::IsLoadSymeditSymbol() const { return parser_->IsSet("load_symedit_symbol"); }
std::string CCommandLineOptions::GetLoadPath() const { return PathValue("load_symedit_symbol"); }
bool CCommandLineOptions::IsSymbol() const { return parser_->IsSet("symbol"); }
bool CCommandLineOptions::IsUpdate() const { return parser_->IsSet("update"); }
std::string CCommandLineOptions::GetUpdatePath() const { return PathValue("update"); }
std::string CCommandLineOptions::GetOatPath() const { return PathValue("oat"); }
// Returns all the words after the switch as typed, without the conversion that PathValue makes.
std::vector<std::string> CCommandLineOptions::GetLoad() const { return parser_->GetValues("load"); }
bool CCommandLineOptions::IsHkp() const { return parser_->IsSet("hkp"); }
std::string CCommandLineOptions::GetHkpPath() const { return PathValue("hkp"); }

std::vector<std::string> CCommandLineOptions::GetSymbolNames() const {
  std::vector<std::string> names = parser_->GetValues("symbolnames");
  for (std::string& name : names) name = UnescapeLeadingMinus(name);
  return names;
}

std::string CCommandLineOptions::GetHkpToolPath() const { return PathValue("hkptool"); }
std::string CCommandLineOptions::GetLmcPath() const { return PathValue("lmc"); }
std::string CCommandLineOptions::GetPartition() const { return TextValue("partition"); }
std::string CCommandLineOptions::GetPartPartition() const { return TextValue("part_partition"); }

std::vector<std::string> CCommandLineOptions::GetPdb() const {
  std::vector<std::string> list;
  // The list is a single argument with semicolons: "a.pdb;b.pdb" gives two entries.
  if (parser_->IsSet("pdb")) cpp::Split(list, parser_->GetValue("pdb"), ';');
  return list;
}

bool CCommandLineOptions::IsSkipColors() const { return parser_->IsSet("skipcolors"); }
bool CCommandLineOptions::IsCaseSensitive() const { return parser_->IsSet("casesensitive"); }
bool CCommandLineOptions::IsNoTimestamp() const { return parser_->IsSet("notimestamp"); }
bool CCommandLineOptions::IsSwapGroups() const { return parser_->IsSet("swapgroups"); }
bool CCommandLineOptions::IsExtStyles() const { return parser_->IsSet("extstyles"); }
bool CCommandLineOptions::IsHiRes() const { return parser_->IsSet("hires"); }
bool CCommandLineOptions::IsReservedSheets() const { return parser_->IsSet("reservedsheets"); }
bool CCommandLineOptions::IsFullImport() const { return parser_->IsSet("fullimport"); }
std::string CCommandLineOptions::GetRefDes() const { return TextValue("refdes"); }
std::string CCommandLineOptions::GetIniFile() const { return PathValue("inifile"); }
