#pragma once
// The editor's file-mode commands on the current instance: new symbols,
// activation, closing, undo and redo, and the file mode itself. Documents are
// created and dropped by the instance's host (pfd::IHost::addSymbol and
// closeSymbol), so that every host sees the same calls. Each answers false
// when there is no instance, no host or nothing to act on.
#include <string>

namespace symedit {
class CSeDocument;

// A new document with a new symbol of that name ("SymbolN" when empty).
bool exec_symedit_newsymbol(const std::string& name);
// A new symbol that is to be kept in the symbol file at `path`.
bool exec_symedit_newsymbol_file(const std::string& path, const std::string& name);
bool exec_symedit_setactivesymbol(const std::string& name, int variant);
bool exec_symedit_closesymbol_active();
// Undoes or redoes `count` steps of the active document (0 counts as 1).
bool exec_symedit_undo(int count);
bool exec_symedit_redo(int count);
// The file mode with its project; flow 7 when `keepSchematicFlow`, else flow 1.
bool exec_symedit_setmode_file(const std::string& project, bool keepSchematicFlow);

// The open document kept in that symbol file (paths compared in normal form), or null.
CSeDocument* FindOpenedDocument(const std::string& path);
// A name for a new symbol that no open document has.
std::string getSymbolUniqueName();

}  // namespace symedit
