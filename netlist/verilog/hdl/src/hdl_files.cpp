// HDL file attributes of components and their grammars.
#include "hdl/hdl_files.h"

#include <cctype>
#include <string_view>

#include <verinet/attributes.h>

#include "hdl/model_lookup.h"
#include "hdl/settings_file.h"

namespace {

// Turns the text attributes a component carries about its HDL files into a module's library, model
// name and entity, and registers the files in the generated files container. A cursor matches
// these texts from left to right, either as records of fields joined by '|' or as names of the
// form first(second). ReadHDLFileAttributes drives the work: it classifies the component, reads
// the library and names first because the files are added under that library, then adds the files.
// Its result tells whether a file was registered, not whether each attribute was well formed.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPrintable(char c) { return c >= 0x20 && c <= 0x7E; }

// The value sets of the coded records: the narrow set, and the wide set
// that adds both parentheses.
bool InNarrowSet(char c) {
  // '$', '=', '|' and the single quote are left out, so a run stops at the grammar's delimiters
  // without any escaping.
  return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '@' || c == ':' || c == '<' || c == '>' ||
         c == '_' || c == '/' || c == '\\' || c == ' ';
}
bool InWideSet(char c) { return InNarrowSet(c) || c == '(' || c == ')'; }

// A cursor over a text; every match either advances or leaves it alone.
struct Cursor {
  // Only a view: the string handed in must outlive the cursor.
  std::string_view text;
  std::size_t at = 0;

  bool AtEnd() const { return at >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[at]; }
  bool Literal(std::string_view word) {
    // At the end of the text substr gives an empty view and the match fails; `at` never passes
    // size(), where substr would throw.
    if (text.substr(at, word.size()) != word) return false;
    at += word.size();
    return true;
  }
  // A run of characters of the set (at least `least` of them), appended.
  template <typename Set>
  bool Run(Set inSet, std::string& out, std::size_t least) {
    const std::size_t start = at;
    while (!AtEnd() && inSet(text[at])) ++at;
    out.append(text.substr(start, at - start));
    // With `least` 0 an empty run succeeds; with 1 a failure means that nothing was consumed.
    return at - start >= least;
  }
  bool Integer(int& value) {
    std::size_t end = at;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
    const std::size_t digits = end;
    // The loop's cap keeps this far from overflow however many digits follow; digits left over
    // after the cap make the check below fail.
    long long number = 0;
    while (end < text.size() && IsDigit(text[end]) && number < 100000000000LL) number = number * 10 + (text[end++] - '0');
    if (end == digits || (end < text.size() && IsDigit(text[end]))) return false;
    // The limit applies before the sign, so -2147483647 is accepted and -2147483648 is refused.
    if (number > 2147483647LL) return false;
    // `at` still points at the sign here; it moves only on success, so a failed match leaves
    // cursor and value alone.
    value = static_cast<int>(text[at] == '-' ? -number : number);
    at = end;
    return true;
  }

  // A basic name (letter, then letters, digits, '_') or an extended name
  // (backslash, printable characters with '\' doubled, backslash).
  bool Name(std::string& out) {
    if (IsLetter(Peek())) {
      const std::size_t start = at++;
      while (!AtEnd() && (IsLetter(text[at]) || IsDigit(text[at]) || text[at] == '_')) ++at;
      out = std::string(text.substr(start, at - start));
      return true;
    }
    if (Peek() != '\\') return false;
    std::size_t end = at + 1;
    std::size_t count = 0;
    while (end < text.size()) {
      if (text[end] == '\\' && end + 1 < text.size() && text[end + 1] == '\\') {
        end += 2;
      } else if (text[end] != '\\' && IsPrintable(text[end])) {
        ++end;
      } else {
        break;
      }
      ++count;
    }
    if (count == 0 || end >= text.size() || text[end] != '\\') return false;
    // The outer backslashes and the doubled ones inside stay in the result.
    out = std::string(text.substr(at, end + 1 - at));
    at = end + 1;
    return true;
  }
};

bool ParseField(Cursor& in, NHdl::CWelrunKelmarFileSupport& record) {
  using Record = NHdl::CWelrunKelmarFileSupport;
  // Run appends, so "$pat=a|$pat=b" leaves the path "ab", while a repeated integer field
  // overwrites.
  if (in.Literal("$pat=")) return in.Run(InNarrowSet, record.path, 1);
  if (in.Literal("$sta=")) return in.Run(InNarrowSet, record.state, 1);
  if (in.Literal("$coo=")) return in.Integer(record.coordinate);
  if (in.Literal("$idx=")) return in.Integer(record.index);
  if (in.Literal("$ver=")) return in.Run(InNarrowSet, record.version, 1);
  if (in.Literal("$pro=")) {
    Record::SProperty property;
    // "$pro=HDL File Kind=Testbench" splits at the second '='; the name must not be empty, the
    // value may be.
    if (!in.Run(InNarrowSet, property.name, 1) || !in.Literal("=")) return false;
    in.Run(InNarrowSet, property.value, 0);
    record.properties.push_back(std::move(property));
    return true;
  }
  if (in.Literal("$nod=")) {
    Record::SNode node;
    if (!in.Integer(node.number)) return false;
    node.type = Record::SNode::kNumbered;
    if (!in.Literal("=")) return false;
    in.Run(InNarrowSet, node.name, 0);
    record.nodes.push_back(std::move(node));
    return true;
  }
  // "$lut=work(rtl)'~?@tb=2" gives name "work(rtl)", secondName "tb" and number 2; the quote ends
  // the first run although '@' belongs to the set.
  if (in.Literal("$lut=")) {
    Record::SLibraryUnit unit;
    if (!in.Run(InWideSet, unit.name, 1)) return false;
    if (in.Literal("'~?@")) in.Run(InWideSet, unit.secondName, 0);
    if (!in.Literal("=") || !in.Integer(unit.number)) return false;
    record.libraryUnits.push_back(std::move(unit));
    return true;
  }
  return false;
}

bool FindAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, const char* name, std::string& value) {
  Kelmar::String text;
  if (!ComponentHasAttribute(component, name, text)) return false;
  value = text.str();
  return true;
}

}  // namespace

namespace NHdl {

// Needs at least one field and no trailing '|'. Fields read before a failure stay in the record,
// so pass a fresh one and drop it on false.
bool CWelrunKelmarFileSupport::Parse(const std::string& text, CWelrunKelmarFileSupport& record) {
  Cursor in{text};
  if (!ParseField(in, record)) return false;
  while (in.Literal("|"))
    if (!ParseField(in, record)) return false;
  return in.AtEnd();
}

std::string CWelrunKelmarFileSupport::GetPropertyValue(const CWelrunKelmarFileSupport& record,
                                                        const std::string& name) {
  for (const SProperty& property : record.properties)
    if (property.name == name) return property.value;
  // A missing property and one with an empty value look the same to the caller; of duplicates the
  // first wins.
  return "";
}

}  // namespace NHdl

// "counter(rtl)" gives "counter" and "rtl"; "counter" alone leaves `second` untouched. The outputs
// are set as they are read, so they can hold names even when the result is false.
bool ParseTopLevelName(const std::string& text, std::string& first, std::string& second) {
  Cursor in{text};
  if (!in.Name(first)) return false;
  if (in.Literal("(")) {
    if (!in.Name(second)) return false;
    if (!in.Literal(")")) return false;
  }
  return in.AtEnd();
}

std::vector<std::string> SplitAtSeparators(const std::string& text, const std::string& separators) {
  std::vector<std::string> entries;
  const auto isSeparator = [&](char c) { return separators.find(c) != std::string::npos; };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    while (at < text.size() && !isSeparator(text[at])) ++at;
    // An empty entry ends the split: "a;b;" gives a and b, but "a;;b" gives only a.
    if (at == start) break;
    entries.push_back(text.substr(start, at - start));
    if (at < text.size()) ++at;  // the one separator between two runs
  }
  return entries;
}

bool ReadHDLFileAttributes(const Kelmar::ContainerT<Kelmar::IComp>& component, kelmar2hdl::CHDLModule& instance,
                           std::string& entity) {
  const int kind = ClassifyHdlComponent(component);
  if (kind == 0) return false;
  const auto factory = kelmar2hdl::GetObjectFactory();
  bool registered = false;
  if (kind == 1) {
    std::string library;
    std::string topLevel;
    const bool hasLibrary = FindAttribute(component, "$$Internal_702 HDL Target Library", library);
    const bool hasTop = FindAttribute(component, "$$Internal_702 HDL Top Level", topLevel);
    if (hasLibrary) instance.SetLibrary(library);
    if (hasTop) {
      std::string first;
      std::string second;
      ParseTopLevelName(topLevel, first, second);
      if (!second.empty()) instance.SetModelName(factory->CreateName(second));
      if (!first.empty()) entity = first;
    }
    std::string files;
    if (FindAttribute(component, "$$Internal_702 File", files)) {
      for (const std::string& entry : SplitAtSeparators(files, ";")) {
        NHdl::CWelrunKelmarFileSupport record;
        // A malformed entry is passed over without stopping the entries after it.
        if (!NHdl::CWelrunKelmarFileSupport::Parse(entry, record)) continue;
        const std::string fileKind = NHdl::CWelrunKelmarFileSupport::GetPropertyValue(record, "HDL File Kind");
        std::string state;
        if (fileKind == "Testbench") {
          state = "Testbench Exported";
        } else if (fileKind == "Behavioral") {
          state = "Behavioral Exported";
        } else {
          // Records of another kind, or without the property, are not registered.
          continue;
        }
        CGenaratedFilesContainer::Instance().AddFile(record.path, library, "", state);
        registered = true;
      }
    }
  } else {
    std::string model;
    if (FindAttribute(component, "VHDL Model", model) || FindAttribute(component, "Verilog Model", model)) {
      entity = model;
    }
    std::string library;
    std::string architecture;
    std::string name = entity;
    // `entity` is the input and `name` the output, so the entity is replaced only when the parse
    // succeeds.
    if (ParseModelName(entity, library, name, architecture)) entity = name;
    if (!library.empty()) instance.SetLibrary(library);
    if (!architecture.empty()) instance.SetModelName(factory->CreateName(architecture));
    // The order is both priority and language: the first two entries count as VHDL by the `i < 2`
    // below, and the first non-empty attribute ends the search, so at most one file is added.
    static const char* const kFileAttributes[] = {"VHDL File", "VHDLFILE", "Verilog File", "VFILE"};
    for (int i = 0; i < 4; ++i) {
      std::string file;
      if (!FindAttribute(component, kFileAttributes[i], file) || file.empty()) continue;
      CGenaratedFilesContainer::Instance().AddFile(file, library, i < 2 ? "VHDL" : "Verilog", "Exported");
      registered = true;
      break;
    }
  }
  // Library, model name and entity may have been changed even when no file was registered and
  // false is returned.
  if (registered) instance.SetHasModelFile();
  return registered;
}
