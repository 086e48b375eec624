// The option parser, the option table of verinet, the port-type map and the
// generics settings.
#include "verinet/options.h"

#include <algorithm>
#include <cctype>

#include <string_view>
#include <utility>
#include <vector>

#include "hdl/names.h"
#include "verinet/run_context.h"
#include "verinet/signal_name.h"
#include "verinet/text_utils.h"

namespace KELMARToolsUtils {

namespace {

// "-name=value" and "-name", found anywhere in an argument (compiled once).
const CRegexMatcher& NameValuePattern() {
  // Group 1 keeps the leading dash, as the names in the option table do, so it serves as a lookup
  // key unchanged.
  static const CRegexMatcher matcher("(-\\S+)=(.*)");
  return matcher;
}
const CRegexMatcher& NamePattern() {
  static const CRegexMatcher matcher("(-\\S+)");
  return matcher;
}

}  // namespace

// Each option object is shared between the list and the index, so a value stored through the index
// is seen by whoever else holds the same pointer.
struct CCmdLineParser::Impl {
  // A repeated option keeps its last value: after -out=a -out=b the entry for -out is b.
  std::map<std::string, std::string> given;  // as typed, in key order
  // Keeps the order of the AddOption calls, which is the order PrintUsage lists them in.
  std::vector<OptionPtr> declared;
  std::vector<std::string> freeArguments;
  std::map<std::string, OptionPtr> index;    // alias and name to option
  std::string programName;
  std::string usage;
};

CCmdLineParser::CCmdLineParser() : m_impl(std::make_unique<Impl>()) {}
CCmdLineParser::~CCmdLineParser() = default;

void CCmdLineParser::SetUsageText(const std::string& text) { m_impl->usage = text; }

bool CCmdLineParser::AddOption(const OptionPtr& option) {
  m_impl->declared.push_back(option);
  // Options without an alias all share the empty key and the last one added holds it. Parse does
  // not reach that entry, because a matched name has a dash and at least one more character.
  m_impl->index[option->alias] = option;
  m_impl->index[option->name] = option;
  return true;
}

// Works in two passes: the arguments are first collected and checked, then the values are copied
// into the options. An unknown name ends the first pass, so no option value has changed by then,
// though IsSet already answers true for the names read before it.
CCmdLineParser::ParseResult CCmdLineParser::Parse(int argc, const char* const* argv) {
  if (argc > 0 && argv[0] != nullptr) m_impl->programName = FileNameOf(argv[0]);
  for (int i = 1; i < argc; ++i) {
    // A null argument is read as an empty one; it matches neither pattern and ends up among the
    // free arguments.
    const std::string_view argument(argv[i] ? argv[i] : "");
    std::string name;
    CRegexMatcher::GroupList groups = CRegexMatcher::CreateGroupList();
    // The form with a value has to be tried first: the plain pattern also matches -out=x and would
    // take the whole text as the name.
    if (NameValuePattern().SearchPlain(argument, groups)) {
      name = (*groups)[1];
      m_impl->given[name] = (*groups)[2];
    } else if (NamePattern().SearchPlain(argument, groups)) {
      name = (*groups)[1];
      // The entry is made even without a value, since IsSet looks for the key and not for text. As
      // a result -ts and -ts= are the same to the callers.
      m_impl->given[name] = std::string();
    } else {
      m_impl->freeArguments.emplace_back(argument);
      continue;
    }
    if (m_impl->index.find(name) == m_impl->index.end()) return ParseResult{false, "Unknown option " + name};
  }
  // Runs in key order, not in the order typed: if an option is given by both alias and name, the
  // key that sorts later sets the value.
  for (const auto& [text, value] : m_impl->given) {
    const auto found = m_impl->index.find(text);
    if (found != m_impl->index.end()) found->second->value = value;
  }
  return ParseResult{};
}

// Tells a flag that was given from one that was not, which the value cannot do: both leave it
// empty. It depends on the names collected by Parse, so it answers false for every option before
// that.
bool CCmdLineParser::IsSet(const OptionPtr& option) const {
  if (!option) return false;
  const auto& given = m_impl->given;
  return given.count(option->alias) != 0 || given.count(option->name) != 0;
}

std::string CCmdLineParser::PrintUsage() const {
  // The fallback line needs the program name, which is known only after Parse has seen argv[0].
  std::string usage = m_impl->usage.empty()
                          ? "usage: " + m_impl->programName + " [-option|-option=argument]\n"
                          : m_impl->usage;
  usage += "\tOptions are:\n";
  for (const OptionPtr& option : m_impl->declared) {
    usage += '\t';
    if (!option->alias.empty()) usage += option->alias + ", ";
    // No space goes between name and help, because the help text begins with the argument form:
    // "-out" and "=<filename>" join to -out=<filename>, and the description follows on a line of
    // its own.
    usage += option->name + option->help + "\n";
  }
  return usage;
}

// Only the separator is taken from the caller, so that this line can be laid out like the others
// in the usage text.
CCmdLineParser::OptionPtr CreateHelpOption(const std::string& separator) {
  return std::make_shared<CCmdLineParser::SOption>(
      CCmdLineParser::SOption{"", "-help", separator + "Print usage info", ""});
}

}  // namespace KELMARToolsUtils

// --- The option record ---------------------------------------------------------

SNetlistOptions::~SNetlistOptions() {
  // The test compares before it decrements, so the unsigned counter visits the last slot down to 0
  // and stops without wrapping round.
  for (std::size_t slot = slots.size(); slot-- > 0;) slots[slot].reset();
}

// An unfilled slot reads as an empty string. That string is static because the result is a
// reference and must outlive the call.
const std::string& SNetlistOptions::Value(OptionSlot slot) const {
  static const std::string empty;
  return slots[slot] ? slots[slot]->value : empty;
}

// Unlike Value, this needs a filled slot, so BuildOptionTable has to run first.
void SNetlistOptions::SetValue(OptionSlot slot, const std::string& value) { slots[slot]->value = value; }

bool SNetlistOptions::IsGiven(const KELMARToolsUtils::CCmdLineParser& parser, OptionSlot slot) const {
  return parser.IsSet(slots[slot]);
}

namespace {

// A row's position in the table is its slot number, so inserting or moving a row must go together
// with the same change in OptionSlot.
struct OptionRow {
  const char* name;
  const char* argument;  // nullptr: the option takes none
  const char* description;
};

constexpr const char* kPortTypeArgument = "=[in|out|inout]";
constexpr const char* kPortTypeDescription = "Maps port type to HDL type";

// Slots 0 to 49; slot 20 (-help) is made by CreateHelpOption.
constexpr OptionRow kOptionTable[kOptionCount] = {
    {"-kelmarPath", "=<directory>", "Path to Kelmar database"},
    {"-kelmarSnapshot", "=<snapshot>", "Kelmar snapshot name"},
    {"-project", "=<non Skedra Designer project file>", "Project file of design to netlist"},
    {"-cfg", "=<filename>", "File containing Verilog mapping info"},
    {"-out", "=<filename>", "Output netlist file"},
    {"-log", "=<filename>", "Log file"},
    {"-quiet", nullptr, "Suppress netlister info messages"},
    {"-ts", "=<timescale>", "Timescale value"},
    {"-nobus", nullptr, "generate only 1-bit wide nets, pins and ports"},
    {"-synopsys", nullptr, "Generate Synopsys style Verilog"},
    {"-level", "=<blockname>", "Netlist down to this block level"},
    {"-sephdl", nullptr, "Separate files by source file type"},
    {"-mf", nullptr, "Generate multiple netlists, one for each module."},
    {"-library", "=<`include directives>", "Insert `include directives in front of every module."},
    {"-block", "=<blockname>", "Netlist from this block down"},
    {"-ic", nullptr, "Incrementally generate separate netlist for each module (accepted; no effect)"},
    {"-filenameout", nullptr, "Use the filename instead of blockname for netlist filename (accepted; no effect)"},
    {"-nowarn", nullptr, "Suppress HDL parameter warnings (accepted; no effect)"},
    {"-p", "=<prefix>", "Set instance name prefix for symbol/net name clashes"},
    {"-flat", nullptr, "Generate a flat verilog netlist (accepted; no effect: the netlist keeps the hierarchy)"},
    {"-help", nullptr, "Print usage info"},
    {"-savefiles", "=<file>", "Saves used VHDL files to a file."},
    {"-generics", nullptr, "Expresses schematic properties as Verilog parameters"},
    {"-generics_filter", "=<defparam_list>", "Only the listed Verilog parameters will be passed to instances"},
    {"-global_signals_unit", "=<module name>", "Collects global signals in one module"},
    {"-board_library", "=<target library name>",
     "Assumes the target library of the board (only the library line of the -savefiles file)"},
    {"-remote_server", "=<remote server IP or path>", "Specifies which remote Kelmar server to launch"},
    {"-create_missing_models", nullptr, "Creates dummy module when a model is not available"},
    {"-kelmarUID", "=<component or block UID>", "Generates only for the given UID"},
    {"-pincomp", "=<speccomp.ini file name>",
     "Takes into account pin and port directions from the speccomp.ini file"},
    {"-porttype_input", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_output", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_bidirectional", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_tristate", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_opencollector", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_openemitter", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_power", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_ground", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_analog", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_behavioral", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_any", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_digital", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_noconnect", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_buffer", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_cespin", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_linkage", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_terminal", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_inquantity", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_outquantity", kPortTypeArgument, kPortTypeDescription},
    {"-porttype_forwardpcb", kPortTypeArgument, kPortTypeDescription},
};

constexpr const char* kHelpSeparator = "\n\t\t- ";

}  // namespace

// Fills the slots, registers them with the parser and parses, in that order: Parse rejects names
// that are not registered yet. The slots and the parser share the option objects, which is how
// parsed values become visible through options.Value.
KELMARToolsUtils::CCmdLineParser::ParseResult BuildOptionTable(int argc, const char* const* argv,
                                                              KELMARToolsUtils::CCmdLineParser& parser,
                                                              SNetlistOptions& options) {
  using SOption = KELMARToolsUtils::CCmdLineParser::SOption;
  for (int slot = 0; slot < kOptionCount; ++slot) {
    // The table's row for -help only keeps the later rows at their slot numbers; its texts are not
    // used.
    if (slot == kOptHelp) continue;
    const OptionRow& row = kOptionTable[slot];
    // For -out this gives "=<filename>", a line break, two tabs and "- Output netlist file"; an
    // option without an argument starts at the line break.
    std::string help = std::string(row.argument ? row.argument : "") + kHelpSeparator + row.description;
    options.slots[slot] = std::make_shared<SOption>(SOption{"", row.name, std::move(help), ""});
  }
  options.slots[kOptHelp] = KELMARToolsUtils::CreateHelpOption(kHelpSeparator);
  // Registration is a separate pass so that -help, though its slot lies in the middle, is added
  // last and closes the usage list.
  for (int slot = 0; slot < kOptionCount; ++slot)
    if (slot != kOptHelp) parser.AddOption(options.slots[slot]);
  parser.AddOption(options.slots[kOptHelp]);
  return parser.Parse(argc, argv);
}

// Gives each of the 20 port types an entry, with an empty direction where the option was not given
// or had no value. Values are not checked here; CheckOptionValues does that.
void BuildPortTypeMap(PortTypeMap& map, const SNetlistOptions& options) {
  for (int type = 1; type <= 20; ++type) {
    // Types count from 1 and slots follow the table, so type 3 reads two slots after
    // -porttype_input, which is -porttype_bidirectional. The order of the -porttype rows is
    // therefore part of the mapping.
    std::string direction = options.Value(static_cast<OptionSlot>(kOptPortTypeInput + type - 1));
    // Only the short forms are translated to Verilog keywords; inout, input and output pass
    // through as they are.
    if (direction == "in") direction = "input";
    if (direction == "out") direction = "output";
    map[type] = std::move(direction);
  }
}

namespace {

// Accepts a simple Verilog identifier: u$1 passes, while 1u, $u and the empty string do not.
// Keywords are not looked at here.
bool IsPlainName(const std::string& text) {
  // The cast matters because isalnum is undefined for negative values, which a plain char above
  // 0x7F can have.
  const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '$') return false;
  return std::all_of(text.begin(), text.end(), word);
}

}  // namespace

// Returns the text of the first problem found, or an empty string if there is none. Call it after
// parsing, since it relies on both the values and the record of what was given.
std::string CheckOptionValues(const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options) {
  const std::string& prefix = options.Value(kOptP);
  // An empty prefix is accepted and not reported.
  if (options.IsGiven(parser, kOptP) && !prefix.empty() && !IsPlainName(prefix))
    return "-p=" + prefix + ": an instance name prefix is a letter or underscore followed by letters, digits, "
           "underscores and dollars";
  const std::string& unit = options.Value(kOptGlobalSignalsUnit);
  // Here an empty value is an error, because IsPlainName refuses it: -global_signals_unit without
  // a name is reported.
  if (options.IsGiven(parser, kOptGlobalSignalsUnit) && (!IsPlainName(unit) || verinet::IsVerilogKeyword(unit)))
    return "-global_signals_unit=" + unit + ": the module name of the global signals is a Verilog name "
           "(a letter or underscore followed by letters, digits, underscores and dollars) that is no keyword";
  for (int slot = kOptPortTypeInput; slot <= kOptPortTypeLast; ++slot) {
    const auto at = static_cast<OptionSlot>(slot);
    const std::string& value = options.Value(at);
    // A port type option without a value passes and leaves an empty direction in the port type
    // map.
    if (!options.IsGiven(parser, at) || value.empty()) continue;
    // The comparison is exact, so IN or Input is refused.
    if (value != "in" && value != "out" && value != "inout" && value != "input" && value != "output")
      return options[at]->name + "=" + value + ": a port type is in, out, inout, input or output";
  }
  return "";
}

// --- Generics settings ----------------------------------------------------------

std::set<std::string> TokenizeQuoted(std::string_view text, std::string_view separators, std::string_view quotes) {
  // A set, so repeated tokens are kept once and the order of the text is lost.
  std::set<std::string> tokens;
  // With blanks as separators and ' as quote, the text A 'B C' A gives the two tokens A and B C. A
  // quote character opens a quoted token only between tokens; inside a plain one it is an ordinary
  // character.
  enum { kBetween, kPlain, kQuoted } state = kBetween;
  char quote = 0;
  std::string token;
  for (char c : text) {
    switch (state) {
      case kBetween:
        if (separators.find(c) != std::string_view::npos) break;
        if (quotes.find(c) != std::string_view::npos) {
          quote = c;
          state = kQuoted;
        } else {
          token = c;
          state = kPlain;
        }
        break;
      case kPlain:
      case kQuoted: {
        // A quoted token ends only at the quote character that opened it, so it can hold
        // separators and the other kind of quote.
        const bool ends = state == kPlain ? separators.find(c) != std::string_view::npos : c == quote;
        if (ends) {
          tokens.insert(std::move(token));
          // A moved-from string has no specified content, so it is cleared before the next token
          // is built in it.
          token.clear();
          state = kBetween;
        } else {
          token += c;
        }
        break;
      }
    }
  }
  // Takes the last plain token, which no separator follows, and also a quoted one whose closing
  // quote is absent.
  if (state != kBetween && !token.empty()) tokens.insert(std::move(token));
  return tokens;
}

// The settings belong to the run context, so ResetRunContext drops them along with the other
// objects of the run.
CGenericsSettings& CGenericsSettings::Instance() { return verinet::CurrentRunContext().Get<CGenericsSettings>(); }

// Names are added to those already held; a second call does not empty the list.
void CGenericsSettings::Configure(bool generics, bool filter, const std::string& filterText) {
  m_generics = generics ? 1 : 0;
  m_filter = filter ? 1 : 0;
  if (filter) {
    // Escapes are decoded before the split, so a blank or quote that comes out of the decoding
    // separates or quotes names like a typed one.
    for (const std::string& name : TokenizeQuoted(DecodePercentEscapes(filterText), std::string_view(" \t\v\n", 4), "'\""))
      m_names.insert(name);
  }
}

// With the filter on and no names listed, nothing is accepted; with it off, every name is. The
// generics switch plays no part here.
bool CGenericsSettings::Accepts(const std::string& name) const { return m_filter == 0 || m_names.count(name) != 0; }
