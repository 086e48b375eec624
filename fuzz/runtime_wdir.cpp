// Fuzz harness: the search along the work folders. The input's first line is
// the value of WDIR, its second the name looked for, its third a switch word
// (a digit for the kind, "c" for the file-access cache, "e" to enumerate the
// work folders, "s" for another preferred subfolder). An "@" in the first two
// lines stands for a scratch folder that holds a small tree: a/latest/x.ini,
// a/x.ini and b/y.ini. Nothing may crash, hang or grow without bound; URL
// work folders meet the URL layer, whose access modules are not installed.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ob/obdefs.h"
#include "ob/obpath.h"
#include "ob/obwdir.h"
#include "runtime_fuzz.h"

namespace {

std::string Line(const std::string& text, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return text.substr(start, text.find('\n', start) - start);
}

std::string WithFolder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
    text.replace(at, 1, folder);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtimefuzz::ScratchFolder folder;
  if (!folder.Made()) return 0;
  folder.Write("a/latest/x.ini", "latest");
  folder.Write("a/x.ini", "plain");
  folder.Write("b/y.ini", "other");

  const std::string text = runtimefuzz::CText(data, size);
  const std::string wdir = WithFolder(Line(text, 0), folder.Path());
  const std::string name = WithFolder(Line(text, 1), folder.Path());
  const std::string switches = Line(text, 2);
  int kind = OB_KIND_FILE;
  for (char c : switches)
    if (c >= '2' && c <= '4') kind = c - '0';

  ::setenv("WDIR", wdir.c_str(), 1);
  if (switches.find('s') != std::string::npos) obWdirSetSubdir(name.c_str());
  obWdirReset();
  if (switches.find('c') != std::string::npos) obFileAccessCache(1);

  char out[OB_PATH_BUF];
  obWdirFindFileMode(name.c_str(), kind, out);
  obWdirFindFile(name.c_str(), out);
  if (obWdirRemember(name.c_str())) obWdirFindFileMode(name.c_str(), kind, out);
  if (switches.find('e') != std::string::npos) {
    for (char* p = obWdirFindNext(name.c_str(), OB_ENUM_START, kind); p != nullptr;
         p = obWdirFindNext(name.c_str(), OB_ENUM_NEXT, kind))
      std::free(p);
  }

  obFileAccessCache(0);
  obWdirForgetDir();
  obWdirSetSubdir("latest");
  ::unsetenv("WDIR");
  obWdirReset();
  return 0;
}
