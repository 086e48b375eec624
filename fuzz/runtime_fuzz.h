#pragma once
// Helpers of the runtime library's fuzz harnesses: the input as text, a
// fresh scratch folder per input (both from fuzz_files.h), a frame that catches what the library
// raises for bad input (error class 2, a failed routine), and a reader that
// walks a message catalogue. A broken pre-condition (class 1) is not caught:
// it ends the run as a finding.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_files.h"
#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obfmt.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"

namespace runtimefuzz {

using fuzzkit::ScratchFolder;
using fuzzkit::Text;

// The input cut at its first NUL, as the library's C strings see it.
inline std::string CText(const std::uint8_t* data, std::size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  return std::string(text, ::strnlen(text, size));
}

// Runs body; an error of class 2 that it raises is dropped.
template <class F>
void Tolerate(F&& body) {
  if (obErrCatch(OB_ERRCLASS_ROUTINE, body) != 0) obErrClearPending();
}

// Opens the catalogue `name` (a path without its extension) and reads every
// text of its index as a program would: the stored text, its format parsed,
// and, for texts without conversions (no arguments to supply), the formatted
// forms and an error object built from it. A second opener with version
// expectations runs the version check; a number missing from the index is
// looked up as well.
inline void ReadCatalogue(const std::string& name) {
  obMsgCatalogue* catalogue = nullptr;
  Tolerate([&] { catalogue = obMsgFileOpen(name.c_str(), nullptr, nullptr, nullptr, nullptr); });
  if (catalogue == nullptr) return;
  Tolerate([&] {
    obMsgFileClose(obMsgFileOpen(name.c_str(), "fuzz", "5.0", "1.0.0", "9.9.9"));
  });
  const obMsgFile* file = catalogue->file;
  int highest = 0;
  for (int32_t i = 0; i < file->count && i < 512; ++i) {
    const int number = file->index[i].number;
    if (number > highest) highest = number;
    std::string text;
    Tolerate([&] {
      obMsgText(catalogue, number, [](void* user, const char* t) {
        *static_cast<std::string*>(user) = t;
        return 0;
      }, &text);
    });
    int directives = 0;
    Tolerate([&] {
      obFmtParse(text.c_str(), [](obFmtPiece* piece, void* user) {
        if ((obFmtKind(piece) & 0xFF) != OB_FMT_LITERAL) ++*static_cast<int*>(user);
        return 1;
      }, &directives);
    });
    if (directives != 0) continue;
    Tolerate([&] { obMemFree(obMsgString(catalogue, number)); });
    Tolerate([&] {
      char buffer[16];
      obMsgToBuffer(catalogue, number, buffer, sizeof buffer);
    });
    Tolerate([&] { obErrRelease(obErrBuild("in call to routine fuzz()", catalogue, number)); });
  }
  Tolerate([&] { obMsgText(catalogue, highest + 1, [](void*, const char*) { return 0; }, nullptr); });
  obMsgFileClose(catalogue);
}

}  // namespace runtimefuzz
