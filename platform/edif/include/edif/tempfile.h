#pragma once
// The temporary document file: a document written as text of our own form
// (docs/edif-temp-file.md) and read back unchanged.
#include <memory>
#include <string>

#include "edif/document.h"

namespace edif {

// Fills the document from the file. On failure the document is left empty
// and the text says "<path>:<line>: <what went wrong>". The flag changes
// nothing; callers pass it as they always have.
bool readTempFile(CEdifDocument& document, const std::string& path, std::string& text, bool flag = false);

// Writes the document to the file, replacing it only when written whole. On
// failure the text says "cannot write temporary file <path>: <reason>" (the
// system's reason, such as "No space left on device", "not a regular file"
// or "File too large"). The flags change nothing.
bool writeTempFile(const CEdifDocument& document, const std::string& path, bool flag, std::string& text,
                   bool flag2 = false);
// The same for a file of this form that the user knows as something else:
// the text names it as `kind` ("cannot write symbol file <path>: <reason>").
bool writeDocumentFile(const CEdifDocument& document, const std::string& path, const std::string& kind,
                       std::string& text);

// A copy of the symbol holding everything the file form carries, each item
// under its own id. Throws std::logic_error for an item of a kind the form
// does not know.
std::shared_ptr<CSymbol> copySymbol(const CSymbol& symbol);

}  // namespace edif
