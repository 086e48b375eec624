// Rewriting the pin numbers of a PCB data file from a symbol-editor document.
#include "sk/pcb_data_updater.h"

#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "cpp/files.h"
#include "cpp/path.h"
#include "edif/document.h"
#include "pcb_data_seams.h"
#include "port/path.h"
#include "port/textfile.h"
#include "sk/library_config.h"
#include "sk/wir_index.h"
#include "translate/bus_names.h"

namespace sk {

namespace detail {
namespace {
PcbDataFailure failure = PcbDataFailure::kNone;
}
void SetPcbDataFailureForTests(PcbDataFailure value) { failure = value; }
}  // namespace detail

namespace {

// The "#" values of each symbol's ports, looked up by port name without
// regard to case: the first port of a name with a non-empty value. Built
// per symbol on first use.
class CPortNumbers {
 public:
  explicit CPortNumbers(const edif::CEdifDocument& document) {
    for (edif::CSymbol* symbol : edif::get_symbols(document)) symbols_.emplace(symbol->NameGet(), symbol);
  }

  // Replaces `value` when the symbol has such a port with a number.
  void Lookup(const std::string& symbolName, const std::string& pinName, std::string& value) {
    auto symbol = symbols_.find(symbolName);
    if (symbol == symbols_.end()) return;
    auto [numbers, added] = numbers_.try_emplace(symbol->second);
    if (added) Collect(*symbol->second, numbers->second);
    auto found = numbers->second.find(ConvertBusBrackets(pinName, "<>"));
    if (found != numbers->second.end()) value = found->second;
  }

 private:
  using Numbers = std::map<std::string, std::string, cpp::NoCasePred>;

  static void Collect(const edif::CSymbol& symbol, Numbers& numbers) {
    for (const auto& item : symbol.GetItems()) {
      const auto* port = dynamic_cast<const edif::IPort*>(item.get());
      if (!port) continue;
      const edif::CAttributes& attributes = item->GetAttributes();
      auto hash = attributes.find_attribute("#", edif::CAttribute::kOwnerFormat);
      if (hash != attributes.endAttributes() && !hash->GetValue().empty())
        numbers.emplace(port->GetName(), hash->GetValue());
    }
  }

  std::map<std::string, edif::CSymbol*, cpp::NoCasePred> symbols_;  // the first of a name
  std::unordered_map<const edif::CSymbol*, Numbers> numbers_;
};

}  // namespace

struct CPcbDataUpdater::Impl {
  std::string projectFolder;
  std::string oatFile;
};

CPcbDataUpdater::CPcbDataUpdater(const std::string& projectFolder, const std::string& oatFile,
                                 const edif::CEdifDocument& document)
    : impl_(std::make_unique<Impl>(Impl{projectFolder, oatFile})) {
  if (oatFile.empty() || !cpp::FileExists(port::ResolvePath(oatFile))) return;
  // Settings the export cannot read fail it: the file is left as it was.
  std::string unreadable;
  if (!CheckSettingsReadable(projectFolder, unreadable)) throw std::runtime_error(unreadable + "\n");
  const CWirIndex index(projectFolder, oatFile);
  const NoCaseTextMap& symbolsByKey = index.GetSymbolsByKey();
  CPortNumbers ports(document);

  const std::string path = port::ResolvePath(oatFile);
  const std::string failed = "Cannot update " + cpp::ToNativePath(oatFile) + " file.";
  std::ifstream in(path, std::ios::binary);
  port::AtomicFile out(path);
  if (!in || !out.IsOpen()) throw std::runtime_error(failed);
  std::string line;
  while (cpp::ReadLine(in, line)) {
    out.Write(line + "\r\n");
    std::string key, pin;
    if (line.empty() || GetWirLineKind(line) != 0 || !SplitWirPinLine(line, key, pin)) continue;
    // The line after a pin entry is written back and not examined further.
    std::string next;
    cpp::ReadLine(in, next);
    std::string value;
    if (!next.empty() && GetPinNumberValue(next, value)) {
      if (auto symbol = symbolsByKey.find(key); symbol != symbolsByKey.end()) ports.Lookup(symbol->second, pin, value);
      out.Write("A #=" + value + "\r\n");
    } else {
      out.Write(next + "\r\n");
    }
  }
  // Only a file read to its end is replaced.
  if (in.bad() || !in.eof() || detail::failure == detail::PcbDataFailure::kRead) throw std::runtime_error(failed);
  if (detail::failure == detail::PcbDataFailure::kWrite) out.Discard();
  if (detail::failure == detail::PcbDataFailure::kWrite || !out.Commit()) throw std::runtime_error(failed);
}

CPcbDataUpdater::~CPcbDataUpdater() = default;

}  // namespace sk
