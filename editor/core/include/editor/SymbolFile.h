#pragma once
// Symbol files: one symbol kept in a document file of the symbol model
// (edif::writeTempFile / edif::readTempFile), ".sym" by convention. The
// editor writes one library "symbols" holding one cell named after the
// symbol, whose view "symbol" holds the symbol and lists its pins as the
// view's ports. Reading takes the one symbol of any such file.
#include <memory>
#include <string>

#include "edif/document.h"

namespace symedit {
class CSeDocument;

// The symbol stored in the file; null with the reason in `error` when the
// file does not read or does not hold exactly one symbol.
std::shared_ptr<edif::CSymbol> ReadSymbolFile(const std::string& path, std::string& error);
// Writes the symbol to the file through a temporary file beside it; false
// with the reason in `error` (an older file stays whole).
bool WriteSymbolFile(const edif::CSymbol& symbol, const std::string& path, std::string& error);

// Shows the symbol as a new document through the instance's host and makes
// it the active symbol; the active document, or null when there is no host
// or it made none. The caller sets the document's place and tells the
// receivers (NotifySymbolSwitched) once it is complete.
CSeDocument* AddSymbolDocument(std::shared_ptr<edif::CSymbol> symbol);

// Opens the symbol file as a new document through the host, and makes it
// active. The symbol keeps the name stored in the file; `name` names only a
// symbol stored without one. A frozen document's pins cannot be changed.
// False, with "cannot open symbol file: <path>" and the reason in `error`,
// when the file does not read; nothing changes then.
bool OpenSymbolFile(const std::string& path, const std::string& name, bool freeze, std::string& error);
bool exec_symedit_opensymbol_file(const std::string& path, const std::string& name, bool freeze);

// Where the document is saved without a dialog: the symbol file of its
// partition in the current library, else its file; "" when it has none.
std::string DocumentSavePath(const CSeDocument& document);
// The saving core: writes the document's active symbol to `path`, which
// becomes the document's file; the document is then added and not modified.
bool SaveDocument(CSeDocument& document, const std::string& path, std::string& error);

}  // namespace symedit
