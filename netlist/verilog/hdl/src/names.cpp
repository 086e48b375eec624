// Legal Verilog names and the object factory of the run.
#include "hdl/names.h"

#include <array>
#include <cstdint>

#include <verinet/run_context.h>

namespace kelmar2hdl {

namespace {
struct FactoryHolder {
  CHDLObjectFactoryPtr factory;
};
}  // namespace

void SetObjectFactory(CHDLObjectFactoryPtr factory) {
  verinet::CurrentRunContext().Get<FactoryHolder>().factory = std::move(factory);
}

const CHDLObjectFactoryPtr& GetObjectFactory() { return verinet::CurrentRunContext().Get<FactoryHolder>().factory; }

}  // namespace kelmar2hdl

namespace verinet {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWordChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }
// Printable ASCII other than the blank: what an escaped identifier may hold.
bool IsVisible(char c) { return c > ' ' && c < 127; }

void AppendVisible(std::string& out, std::string_view text) {
  for (char c : text) out += IsVisible(c) ? c : '_';
}

// Keywords that Verilator (5.006) still reads as keywords when escaped, as
// a net, port or pin: a name of these gets a "v" in front, as a module name
// that is taken does (a clash with a name of the design is then resolved
// as any other).
// So are the classes of SystemVerilog's built-in package std, which
// Verilator reads as type names in any language mode.
bool IsKeywordEvenEscaped(std::string_view raw) {
  return raw == "super" || raw == "this" || raw == "process" || raw == "mailbox" || raw == "semaphore";
}

}  // namespace

NameForm ClassifyName(std::string_view raw) {
  if (raw.size() >= 2 && raw.front() == '\\' && raw.back() == '\\') return NameForm::kExtended;
  if (raw.empty() || !IsLetter(raw.front())) return NameForm::kEscaped;
  for (char c : raw)
    if (!IsWordChar(c)) return NameForm::kEscaped;
  return IsVerilogKeyword(raw) ? NameForm::kEscaped : NameForm::kPlain;
}

namespace {

// The keywords in an open-addressing table of a few hundred slots, found by
// a hash of their characters: a look-up costs a few instructions per
// character and, mostly, one comparison.
class KeywordTable {
 public:
  KeywordTable() {
    for (const std::string& word : BuildVerilogReservedWords()) m_slots[Probe(word)] = word;
  }
  bool Contains(std::string_view word) const { return m_slots[Probe(word)] == word; }

 private:
  static constexpr std::size_t kSlots = 1024;  // a power of two, about four times the keywords
  std::size_t Probe(std::string_view word) const {
    std::uint32_t hash = 2166136261u;
    for (const char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::size_t at = hash & (kSlots - 1);
    while (!m_slots[at].empty() && m_slots[at] != word) at = (at + 1) & (kSlots - 1);
    return at;
  }
  std::array<std::string_view, kSlots> m_slots{};  // views of the set's words
};

}  // namespace

bool IsVerilogKeyword(std::string_view word) {
  // Every keyword is lower case and at most 19 characters long: most names
  // of a design are told apart by their first letter or their length alone.
  constexpr std::size_t kLongest = 19;
  if (word.empty() || word.size() > kLongest || word.front() < 'a' || word.front() > 'z') return false;
  static const KeywordTable table;
  return table.Contains(word);
}

std::string PrefixedName(const std::string& prefix, const std::string& legal) {
  if (prefix.empty()) return legal;
  if (!legal.empty() && legal.front() == '\\') return "\\" + prefix + legal.substr(1);
  return VerilogName::Legalize(prefix + legal);
}

std::string VerilogName::EscapeIdentifier(const std::string& name) {
  std::string escaped = "\\";
  AppendVisible(escaped, name.empty() ? std::string_view("_") : std::string_view(name));
  escaped += ' ';
  return escaped;
}

std::string VerilogName::Legalize(const std::string& raw) {
  switch (ClassifyName(raw)) {
    case NameForm::kPlain:
      return IsKeywordEvenEscaped(raw) ? "v" + raw : raw;
    case NameForm::kExtended: {
      std::string name = "\\";
      AppendVisible(name, std::string_view(raw).substr(1, raw.size() - 2));
      name += "\\ ";
      return name;
    }
    case NameForm::kEscaped:
      break;
  }
  if (IsKeywordEvenEscaped(raw)) return "v" + raw;
  return EscapeIdentifier(raw);
}

kelmar2hdl::HDLNamePtr CVerilogObjectFactory::CreateName(const std::string& raw) const {
  if (m_recent.empty()) m_recent.resize(kRecentNames);
  RecentName& slot = m_recent[std::hash<std::string>()(raw) % kRecentNames];
  if (!slot.name || slot.raw != raw) {
    slot.raw = raw;
    slot.name = std::make_shared<VerilogName>(raw);
  }
  return slot.name;
}

kelmar2hdl::HDLNamePtr CVerilogObjectFactory::CreateVerbatimName(const std::string& text) const {
  return std::make_shared<VerilogName>(text, VerilogName::Verbatim{});
}

std::string CVerilogObjectFactory::EscapeString(const std::string& text) const {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string CVerilogObjectFactory::MakeBitName(const std::string& base, int index) const {
  return VerilogName::Legalize(base) + "[" + std::to_string(index) + "]";
}

bool CVerilogObjectFactory::GetPortDirection(int portType, std::string& direction) const {
  switch (portType) {
    case 1:
      direction = "input";
      break;
    case 2:
      direction = "output";
      break;
    case 3:
    case 9:
    case 11:
    case 17:
      direction = "inout";
      break;
    default:
      break;
  }
  if (m_portTypes) {
    const auto found = m_portTypes->find(portType);
    if (found != m_portTypes->end() && !found->second.empty()) direction = found->second;
  }
  if (direction.empty()) direction = "input";
  return true;
}

const std::set<std::string>& BuildVerilogReservedWords() {
  static const std::set<std::string> words = {
      // Verilog-1995
      "always", "and", "assign", "begin", "buf", "bufif0", "bufif1", "case", "casex", "casez", "cmos", "deassign",
      "default", "defparam", "disable", "edge", "else", "end", "endcase", "endfunction", "endmodule", "endprimitive",
      "endspecify", "endtable", "endtask", "event", "for", "force", "forever", "fork", "function", "highz0", "highz1",
      "if", "initial", "inout", "input", "integer", "join", "large", "macromodule", "medium", "module", "nand",
      "negedge", "nmos", "nor", "not", "notif0", "notif1", "or", "output", "parameter", "pmos", "posedge", "primitive",
      "pull0", "pull1", "pulldown", "pullup", "rcmos", "reg", "release", "repeat", "rnmos", "rpmos", "rtran",
      "rtranif0", "rtranif1", "scalared", "small", "specify", "specparam", "strong0", "strong1", "supply0", "supply1",
      "table", "task", "time", "tran", "tranif0", "tranif1", "tri", "tri0", "tri1", "triand", "trior", "trireg",
      "vectored", "wait", "wand", "weak0", "weak1", "while", "wire", "wor", "xnor", "xor",
      // added by Verilog-2001 and Verilog-2005
      "automatic", "cell", "config", "design", "endconfig", "endgenerate", "generate", "genvar", "ifnone", "incdir",
      "include", "instance", "liblist", "library", "localparam", "noshowcancelled", "pulsestyle_ondetect",
      "pulsestyle_onevent", "real", "realtime", "showcancelled", "signed", "unsigned", "use", "uwire",
      // added by SystemVerilog (IEEE 1800-2017): tools that read Verilog as
      // SystemVerilog reject these as names
      "accept_on", "alias", "always_comb", "always_ff", "always_latch", "assert", "assume", "before", "bind", "bins",
      "binsof", "bit", "break", "byte", "chandle", "checker", "class", "clocking", "const", "constraint", "context",
      "continue", "cover", "covergroup", "coverpoint", "cross", "dist", "do", "endchecker", "endclass", "endclocking",
      "endgroup", "endinterface", "endpackage", "endprogram", "endproperty", "endsequence", "enum", "eventually",
      "expect", "export", "extends", "extern", "final", "first_match", "foreach", "forkjoin", "global", "iff",
      "ignore_bins", "illegal_bins", "implements", "implies", "import", "inside", "int", "interconnect", "interface",
      "intersect", "join_any", "join_none", "let", "local", "logic", "longint", "matches", "modport", "nettype", "new",
      "nexttime", "null", "package", "packed", "priority", "program", "property", "protected", "pure", "rand", "randc",
      "randcase", "randsequence", "ref", "reject_on", "restrict", "return", "s_always", "s_eventually", "s_nexttime",
      "s_until", "s_until_with", "sequence", "shortint", "shortreal", "soft", "solve", "static", "string", "strong",
      "struct", "super", "sync_accept_on", "sync_reject_on", "tagged", "this", "throughout", "timeprecision",
      "timeunit", "type", "typedef", "union", "unique", "unique0", "until", "until_with", "untyped", "var", "virtual",
      "void", "wait_order", "weak", "wildcard", "with", "within"};
  return words;
}

}  // namespace verinet

std::string GetBlockName(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::String name;
  const Kelmar::Result result = block->GetName(name);
  if (!result) throw result;
  return name.str();
}

std::string UnescapeName(const std::string& name) {
  if (name.empty()) return name;
  std::string plain = name;
  if (plain.front() == '\\') plain.erase(0, 1);
  if (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
}
