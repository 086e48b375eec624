#pragma once
// The wir index of a project: from its PCB data (OAT) file and the wir files
// of its sheets ("wir"/S.n, whose I lines name the library and symbol of every
// instance), the symbol behind every reference designator and pin entry and
// the pin numbers each symbol's pins receive. Instance keys with several
// parts ($1I2\$1I7) are followed into the libraries' own wir files. Built at
// once by the constructor, read-only afterwards; every file is read once.
#include <map>
#include <memory>
#include <string>

#include "cpp/strings.h"

class CPinNumberTable;

namespace sk {

// --- Lines of the PCB data file
// 0 pin entry (P), 1 A, 2 N, 3 component entry (C), 4 any other.
int GetWirLineKind(const std::string& line);
// "P?<key>\<pin name>": the key from the third character up to the last
// backslash (it must begin with "$"), the pin name after it (not empty).
bool SplitWirPinLine(const std::string& line, std::string& key, std::string& name);
// The text after the first two characters, when it begins with "$".
bool GetWirLineKey(const std::string& line, std::string& key);
// "A", white space, "#=" and a non-empty value.
bool GetPinNumberValue(const std::string& line, std::string& value);

using NoCaseTextMap = std::map<std::string, std::string, cpp::NoCasePred>;

class CWirIndex {
 public:
  // Throws std::runtime_error: "file <path> does not exist" (the PCB data
  // file, or a first wir file the resolution needs), the library
  // configuration's error text, "cannot find path for library <name>",
  // "megafile library not supported". An empty PCB data path gives an empty index.
  CWirIndex(const std::string& projectFolder, const std::string& pcbDataFile);
  ~CWirIndex();
  CWirIndex(const CWirIndex&) = delete;
  CWirIndex& operator=(const CWirIndex&) = delete;

  // The symbol recorded for the reference designator; "" when none.
  std::string FindSymbolName(const std::string& refdes) const;
  // The reference designator recorded for the symbol (the last component
  // entry of the file that still names it); "" when none. Generated symbols
  // stand for one component each, so this is the designator of its element.
  std::string FindDesignator(const std::string& symbolName) const;
  // Reference designator -> symbol, of the component entries.
  const NoCaseTextMap& GetSymbolsByRefdes() const;
  // Instance key of each pin entry -> its symbol.
  const NoCaseTextMap& GetSymbolsByKey() const;
  // Writes the symbol's recorded pin numbers into the table; false when the
  // symbol has none or a pin is not in the table. Throws std::runtime_error
  // "multiple instances of <name> are not supported" when two pin entries
  // gave one of its pins different numbers.
  bool ApplyPinNumbers(const std::string& symbolName, CPinNumberTable& table) const;
  // Pin name -> number for the symbol (empty when none); throws as ApplyPinNumbers.
  NoCaseTextMap GetPinNumbers(const std::string& symbolName) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sk
