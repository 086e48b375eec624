#pragma once
// Default styles of library symbols from the editor settings file (keys
// ARC, CIRCLE, LINE, BOX, TEXT, ATTRIBUTE, PIN and LABEL, each three numbers:
// colour index, fill style, line style): added to the figures, attributes,
// pins and pin labels of every library symbol that lack a style, or taken
// away where they equal the defaults. Sheets are never touched.
#include <string>

#include "sk/records.h"

namespace sk {

class CDoc;

struct SDefaultStyles {
  Q_line arc, circle, line, box, text, attribute, pin, label;  // unset: -1 -1 -1
};

// False for an empty directory or a settings file that cannot be read.
bool ReadDefaultStyles(SDefaultStyles& defaults, const std::string& directory);
bool AddDefaultStyles(CDoc& doc, const std::string& directory);
bool RemoveDefaultStyles(CDoc& doc, const std::string& directory);

}  // namespace sk
