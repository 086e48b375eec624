#pragma once
// Names of new symbols: valid (they name files and Tcl words) and unique
// among the open documents, compared ignoring case.
#include <functional>
#include <string>
#include <vector>

namespace symedit {
// Whether a name is taken (compared ignoring case by the answerer).
using NameTaken = std::function<bool(const std::string& name)>;
}  // namespace symedit

namespace se {

// The name trimmed, with every character a file name cannot hold ('"', '*',
// '/', ':', '<', '>', '?', '\', '|') and every control character turned
// into '_'; "Symbol" when nothing is left.
std::string makeSymbolNameValid(const std::string& name);
// The name when no taken name equals it (ignoring case); else the name with
// "_1", "_2", ... appended, the first that is free.
std::string makeSymbolNameUnique(const std::string& name, const std::vector<std::string>& taken);
std::string makeSymbolNameUniqueAmong(const std::string& name, const symedit::NameTaken& taken);

}  // namespace se

namespace symedit {

// "Symbol1", "Symbol2", ...: the first that no taken name equals (ignoring case).
std::string getSymbolUniqueName(const std::vector<std::string>& taken);
std::string getSymbolUniqueNameAmong(const NameTaken& taken);

}  // namespace symedit
