// Fuzz harness: the preference reader. The input is a preference file; its
// first line also serves, split at blanks, as a command line. A database
// with options of several types reads the file, takes the switches of the
// command line, and writes its values back into the file (which reads the
// file a second time). Bad values may raise (class 2); nothing may crash,
// hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ob/obpref.h"
#include "ob/obtype.h"
#include "runtime_fuzz.h"

namespace {

using runtimefuzz::Tolerate;

// Options of every kind of value; defaults of owned storage are copied.
void Declare(obPrefDB* db) {
  static double* scale = obDoubleNew(1.5);
  static obInt64T* big = obInt64New(7, 0);
  static obStrArray words = obStrArraySplit("a b");
  obPrefAddOnce(db, "width", obIntVT, "an integer", obIntValue(1));
  obPrefAddOnce(db, "Scale", obFloatVT, "a double", scale);
  obPrefAddOnce(db, "name", obStringVT, "a text", const_cast<char*>("none"));
  obPrefAddOnce(db, "upper", obStringUpperVT, "~~a hidden text", const_cast<char*>("X"));
  obPrefAddOnce(db, "verbose", obOnOffVT, "a switch", obIntValue(0));
  obPrefAddOnce(db, "style", obErrStyleVT, "an enumeration", obIntValue(1));
  obPrefAddOnce(db, "big", obInt64VT, "a 64-bit integer", big);
  obPrefAddOnce(db, "words", obStrArrayVT, "a list of words", words);
}

// The first line's words, behind a program name.
std::vector<std::string> CommandLine(const std::string& text) {
  std::istringstream first(text.substr(0, text.find('\n')));
  std::vector<std::string> words = {"fuzzprefs"};
  for (std::string word; first >> word && words.size() < 64;) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  runtimefuzz::ScratchFolder folder;
  if (!folder.Made()) return 0;
  const std::string text = runtimefuzz::Text(data, size);
  const std::string file = folder.Write("fuzz.ini", text);

  obPrefDB* db = obPrefDBGet("fuzzprefs");
  Tolerate([&] { Declare(db); });
  Tolerate([&] { obPrefReadFor(db, file.c_str(), [](void*, const char*) { return 1; }, nullptr); });

  std::vector<std::string> words = CommandLine(text);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());
  Tolerate([&] { obPrefInit(nullptr, &argc, argv.data()); });

  Tolerate([&] { obPrefSave(db, file.c_str(), 1); });
  obPrefDBRelease(db);
  return 0;
}
