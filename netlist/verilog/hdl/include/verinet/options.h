#pragma once
// verinet's command line: the general option parser (options are "-name" or
// "-name=value", compared exactly), the record of the program's 50 options,
// the table that declares them with their help texts, the port-type map
// built from the 20 -porttype_ options, and the generics settings.
//
// An option counts as given only when it stands on the command line
// (CCmdLineParser::IsSet); values read from the project file replace option
// values without making the option given.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace KELMARToolsUtils {

class CCmdLineParser {
 public:
  // One declared option; the parser, the option record and the index share it.
  struct SOption {
    std::string alias;  // every option of verinet has none
    std::string name;   // with its leading minus: "-out"
    std::string help;   // printed after the name in the usage listing
    std::string value;  // "" unless given with "=value"
  };
  using OptionPtr = std::shared_ptr<SOption>;

  struct ParseResult {
    bool success = true;
    std::string message;  // "Unknown option -x" on failure
  };

  CCmdLineParser();
  ~CCmdLineParser();
  CCmdLineParser(const CCmdLineParser&) = delete;
  CCmdLineParser& operator=(const CCmdLineParser&) = delete;

  void SetUsageText(const std::string& text);
  // Declares the option (a later option of the same text wins the index).
  bool AddOption(const OptionPtr& option);
  // Every argument after the first holding "-name=value" or "-name" (found
  // anywhere in it) is an option; others are ignored. An undeclared name
  // stops the parse: the options before it stay given, no value is copied.
  ParseResult Parse(int argc, const char* const* argv);
  // Whether the option was typed, by alias or by name.
  bool IsSet(const OptionPtr& option) const;
  // The usage text (or a generic line), "\tOptions are:\n" and one entry
  // per declared option.
  std::string PrintUsage() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// -help with the given separator before its help text; not declared.
CCmdLineParser::OptionPtr CreateHelpOption(const std::string& separator);

}  // namespace KELMARToolsUtils

// The slots of the option record, in the order of the option table.
enum OptionSlot : int {
  kOptKelmarPath = 0,
  kOptKelmarSnapshot,
  kOptProject,
  kOptCfg,
  kOptOut,
  kOptLog,
  kOptQuiet,
  kOptTs,
  kOptNobus,
  kOptSynopsys,
  kOptLevel,  // 10
  kOptSephdl,
  kOptMf,
  kOptLibrary,
  kOptBlock,
  kOptIc,
  kOptFilenameout,
  kOptNowarn,
  kOptP,
  kOptFlat,
  kOptHelp,  // 20
  kOptSavefiles,
  kOptGenerics,
  kOptGenericsFilter,
  kOptGlobalSignalsUnit,
  kOptBoardLibrary,
  kOptRemoteServer,
  kOptCreateMissingModels,
  kOptKelmarUID,
  kOptPincomp,
  kOptPortTypeInput,  // 30: -porttype_input ... -porttype_forwardpcb, type numbers 1 to 20
  kOptPortTypeLast = kOptPortTypeInput + 19,
  kOptionCount
};

// The run's option record: one shared option per slot, all empty until
// BuildOptionTable fills them; released in reverse slot order.
struct SNetlistOptions {
  std::array<KELMARToolsUtils::CCmdLineParser::OptionPtr, kOptionCount> slots;

  SNetlistOptions() = default;
  ~SNetlistOptions();
  SNetlistOptions(const SNetlistOptions&) = delete;
  SNetlistOptions& operator=(const SNetlistOptions&) = delete;

  const KELMARToolsUtils::CCmdLineParser::OptionPtr& operator[](OptionSlot slot) const { return slots[slot]; }
  // The option's value ("" for an empty slot).
  const std::string& Value(OptionSlot slot) const;
  // Replaces the value (project values, computed paths); the slot must be filled.
  void SetValue(OptionSlot slot, const std::string& value);
  // Whether the option of the slot was given on the command line.
  bool IsGiven(const KELMARToolsUtils::CCmdLineParser& parser, OptionSlot slot) const;
};

// Declares the 50 options (help texts as the usage shows them, -help last)
// into `options` and `parser`, and parses the command line.
KELMARToolsUtils::CCmdLineParser::ParseResult BuildOptionTable(int argc, const char* const* argv,
                                                              KELMARToolsUtils::CCmdLineParser& parser,
                                                              SNetlistOptions& options);

// Port type number (1 to 20) to the direction word that -porttype_<type>
// gave ("in" and "out" become "input" and "output"; "" when not given).
using PortTypeMap = std::map<int, std::string>;
void BuildPortTypeMap(PortTypeMap& map, const SNetlistOptions& options);

// The values that verinet writes into the netlist as they stand, checked:
// -p a prefix of names (empty, or a letter or underscore followed by
// letters, digits, underscores and dollars), -global_signals_unit a plain
// name that is no keyword, a -porttype_ value in, out, inout, input or
// output (or empty). "" when all are sound, else the message.
std::string CheckOptionValues(const KELMARToolsUtils::CCmdLineParser& parser, const SNetlistOptions& options);

// The distinct tokens of `text`: separated by characters of `separators`, or
// enclosed in a pair of one of the `quotes` characters (separators and other
// quotes kept inside; an empty quoted token counts).
std::set<std::string> TokenizeQuoted(std::string_view text, std::string_view separators, std::string_view quotes);

// -generics and -generics_filter of the run.
class CGenericsSettings {
 public:
  static CGenericsSettings& Instance();

  // The filter text is percent-decoded and split at blanks, tabs, vertical
  // tabs and line feeds, with ' and " quoting.
  void Configure(bool generics, bool filter, const std::string& filterText);
  bool IsEnabled() const { return m_generics; }
  // True without a filter; with one, exactly for the names it lists.
  bool Accepts(const std::string& name) const;

 private:
  std::uint8_t m_generics = 0;
  std::uint8_t m_filter = 0;
  std::set<std::string> m_names;
};
