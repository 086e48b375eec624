#pragma once
// The temporary document file: a document written as text of our own form
// (docs/edif-temp-file.md) and read back unchanged.
#include <string>

#include "edif/document.h"

namespace edif {

// Fills the document from the file. On failure the document is left empty
// and the text says "<path>:<line>: <what went wrong>". The flag changes
// nothing; callers pass it as they always have.
bool readTempFile(CEdifDocument& document, const std::string& path, std::string& text, bool flag = false);

// Writes the document to the file, replacing it only when written whole. On
// failure the text says "cannot write temporary file <path>". The flags
// change nothing.
bool writeTempFile(const CEdifDocument& document, const std::string& path, bool flag, std::string& text,
                   bool flag2 = false);

}  // namespace edif
