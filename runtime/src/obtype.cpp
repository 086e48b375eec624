// Typed values: the classes of operations, the built-in value types,
// run-time enumerations, conversion between types and the validity check.
#include "ob/obtype.h"

#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/obcvt.h"
#include "ob/oberr.h"
#include "ob/obexit.h"
#include "ob/obfree.h"
#include "ob/obhash.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "ob/obpath.h"
#include "ob/obpref.h"
#include "ob/obsys.h"
#include "ob/oburl.h"
#include "ob/obwdir.h"

namespace {

// The value of the latest parse, shared by the whole module and read through obTypeLastParsed. The
// slot holds a plain pointer and does not own what it points to, so code that frees a parsed value
// has to clear the slot as well, as obTypeValueCheck does.
obValue lastParsed = nullptr;

// Successful parsers return through here so that the result and the slot agree. A parser that
// raises never gets this far, so the slot then keeps its earlier value.
obValue Parsed(obValue value) {
  lastParsed = value;
  return value;
}

// Builds the numbered message from the module's own message file and signals it under
// OB_ERRCLASS_ROUTINE, the class that obTypeValueCheck catches. Callers rely on control not coming
// back: they free what they hold first and have no fallback code after the call.
[[noreturn]] void Raise(int number, ...) {
  va_list args;
  va_start(args, number);
  errorObject* error = obErrBuildVa(nullptr, obMsgLibFile(), number, args);
  va_end(args);
  obSignal(OB_ERRCLASS_ROUTINE, error);
}

const char* Text(const char* text) { return text != nullptr ? text : ""; }

// --- word values ---
void NoFree(obValue, const void*) {}
// A word value is the value itself, with no storage behind it, so the copy is the same word and
// NoFree has nothing to do.
obValue WordCopy(obValue value, const void*) { return value; }

// --- integers ---
obValue IntParse(const char* text, const void* params) { return obIntParse(text, params); }

int IntFormat(obValue value, const void*, obTypeEmitFn emit, void* user) {
  return emit(user, obCvtIntStr(static_cast<std::int32_t>(obValueInt(value))));
}

// --- 64-bit integers ---
std::int64_t Int64Of(std::uint32_t low, std::uint32_t high) {
  // The high half is widened before the shift, because shifting a 32-bit operand by 32 is
  // undefined. With high 1 and low 2 the result is 4294967296 + 2 = 4294967298.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

int Int64Format(obValue value, const void*, obTypeEmitFn emit, void* user) {
  char text[32];
  // A null value prints as 0. The longest text, the smallest 64-bit number, takes 20 characters
  // and a terminator, so 32 bytes are enough.
  std::snprintf(text, sizeof text, "%lld",
                static_cast<long long>(value != nullptr ? obInt64Get(static_cast<obInt64T*>(value)) : 0));
  return emit(user, text);
}
void Int64Free(obValue value, const void*) {
  // The pool is told the block size on release, so it must be the same size that obInt64New asked
  // for.
  if (value != nullptr) obMemFlFree(value, sizeof(obInt64T));
}
obValue Int64Copy(obValue value, const void*) {
  if (value == nullptr) return nullptr;
  const obInt64T* v = static_cast<obInt64T*>(value);
  return obInt64New(v->low, v->high);
}

// --- doubles ---
int DoubleFormat(obValue value, const void*, obTypeEmitFn emit, void* user) {
  return emit(user, obCvtDtostr(value != nullptr ? *static_cast<double*>(value) : 0.0, OB_CVT_GENERAL, 6, 0.0));
}
void DoubleFree(obValue value, const void*) {
  if (value != nullptr) obMemFlFree(value, sizeof(double));
}
obValue DoubleCopy(obValue value, const void*) {
  return value != nullptr ? obDoubleNew(*static_cast<double*>(value)) : nullptr;
}

// --- strings ---
obValue StringParse(const char* text, const void* params) {
  // The check function works on the private copy and may rewrite it: AcceptUpper and AcceptLower
  // change the case in place and accept, while AcceptNotEmpty only judges. On refusal the copy is
  // freed before Raise, and the message quotes the caller's unchanged text.
  const obStringParams* p = static_cast<const obStringParams*>(params);
  char* copy = obStrDup(Text(text));
  if (p->check != nullptr && !p->check(copy)) {
    std::free(copy);
    Raise(1408, p->typeName, Text(text));
  }
  return Parsed(copy);
}
int StringFormat(obValue value, const void*, obTypeEmitFn emit, void* user) {
  return emit(user, Text(static_cast<const char*>(value)));
}
// String values come from obStrDup and go back through std::free, not through the obMem functions
// used for pool values and arrays. Null is fine here.
void StringFree(obValue value, const void*) { std::free(value); }
obValue StringCopy(obValue value, const void*) {
  return value != nullptr ? obStrDup(static_cast<const char*>(value)) : nullptr;
}

int AcceptAll(char*) { return 1; }
int AcceptUpper(char* text) {
  obStrUpper(text);
  return 1;
}
int AcceptLower(char* text) {
  obStrLower(text);
  return 1;
}
int AcceptNotEmpty(char* text) { return text[0] != '\0'; }

// --- file names ---
bool IsDirectory(const char* name) {
  // URL_Info takes a writable buffer, so it is handed a copy and the caller's name cannot be
  // altered.
  std::string copy = name;
  int kind = 0;
  return URL_Info(copy.data(), nullptr, nullptr, &kind) == OB_FOUND && kind == OB_KIND_DIR;
}
bool Exists(const char* name) {
  std::string copy = name;
  int kind = 0;
  return URL_Info(copy.data(), nullptr, nullptr, &kind) == OB_FOUND;
}

// Proves readability by really opening the name. Directories are refused first, since on some
// platforms opening a directory for reading succeeds. URL_Fopen is used here, whereas the write
// checks open with std::fopen.
int CheckRead(char* name) {
  if (IsDirectory(name)) return 0;
  std::FILE* f = URL_Fopen(static_cast<const char*>(name), "r");
  if (f == nullptr) return 0;
  URL_Fclose(f);
  return 1;
}

// The folder of the name takes a new file (a uniquely named test file is
// made there and removed again).
bool FolderWritable(const char* name) {
  char dir[OB_PATH_BUF];
  // The buffer serves twice: it holds the folder on the way into obTempName and the name of the
  // test file on the way out, which is what std::remove then deletes. A name without a folder part
  // is tested in the current directory.
  if (obPathSplit(name, nullptr, dir, nullptr, nullptr) != OB_FOUND) return false;
  if (dir[0] == '\0') std::strcpy(dir, ".");
  if (obTempName(dir) != OB_FOUND) return false;
  std::remove(dir);
  return true;
}

// A new file needs just a writable folder. An existing file must also open for update, so a
// read-only file in a writable folder is refused. The folder test comes first, so an existing file
// in a folder that takes no new files is refused too.
int CheckWrite(char* name) {
  if (!FolderWritable(name)) return 0;
  if (!Exists(name)) return 1;
  // "r+" opens for writing without touching the contents.
  std::FILE* f = std::fopen(name, "r+");
  if (f == nullptr) return 0;
  std::fclose(f);
  return 1;
}

// Accepts a readable file, or a name that can be created. A name that exists but cannot be read is
// refused at once. Otherwise the file is created as a trial and removed again, so a successful
// check leaves nothing behind.
int CheckReadWrite(char* name) {
  if (CheckRead(name)) return 1;
  if (Exists(name)) return 0;
  // The "x" makes creation fail when the file already exists. If another process creates it after
  // the Exists test, its contents are not truncated and the remove below is not reached.
  std::FILE* f = std::fopen(name, "wx");
  if (f == nullptr) return 0;
  std::fclose(f);
  std::remove(name);
  return 1;
}

int CheckDir(char* name) { return IsDirectory(name) ? 1 : 0; }

int CheckDirWrite(char* name) {
  if (!IsDirectory(name)) return 0;
  // FolderWritable tests the folder part of a name, so a dummy file name is added to make the
  // directory itself that part: "/tmp" becomes "/tmp/x", and the folder tested is "/tmp".
  std::string probe = name;
  if (probe.empty() || probe.back() != '/') probe += '/';
  probe += 'x';
  return FolderWritable(probe.c_str()) ? 1 : 0;
}

// Works in a fixed order: length, expansion, the form of base name and extension, then the type's
// own check on the expanded name. The value returned is the expanded name, while the messages
// quote the text as it was given.
obValue FileNameParse(const char* text, const void* params) {
  const obFileNameParams* p = static_cast<const obFileNameParams*>(params);
  text = Text(text);
  std::size_t length = std::strlen(text);
  // The limit applies to the text before expansion: 1 to 254 characters pass, an empty name or one
  // of 255 is refused.
  if (length == 0 || length > 254) Raise(1415, text);
  char expanded[OB_PATH_BUF];
  if (obPathExpand(text, expanded) != OB_FOUND) Raise(1415, text);
  char base[OB_PATH_BUF], ext[OB_PATH_BUF];
  if (obPathSplit(expanded, nullptr, nullptr, base, ext) != OB_FOUND || !obFileNameBaseOk(base) ||
      (ext[0] != '\0' && !obFileNameExtOk(ext)))
    Raise(1415, text);
  if (p->check != nullptr && !p->check(expanded)) {
    // A type with a message number of its own reports that, for example 1414 for fileRead_t. A
    // negative number selects the general message 1408 with the type's name.
    if (p->message >= 0) Raise(p->message, text);
    Raise(1408, p->typeName, text);
  }
  return Parsed(obStrDup(expanded));
}

// --- enumerations and flag sets ---
// Index of the name the word selects: exact (any case), else a unique
// prefix; -2 when several names start with it, -1 when none does.
int MatchName(const std::string& word, const obEnumParams* p) {
  if (word.empty()) return -1;
  // The exact pass has to finish before prefixes are counted, or a name that is also the start of
  // another could never be selected. Among errCntx_t names, "Sta" gives index 1, but "S" fits both
  // Stderr and StatusLine and gives -2.
  for (int i = 0; i < p->count; ++i)
    if (obStrCaseEqual(p->names[i], word.c_str())) return i;
  int found = -1, hits = 0;
  for (int i = 0; i < p->count; ++i) {
    if (obStrNCaseCmp(p->names[i], word.c_str(), word.size()) == 0) {
      found = i;
      ++hits;
    }
  }
  return hits > 1 ? -2 : found;
}

std::string JoinedNames(const obEnumParams* p) {
  std::string joined;
  for (int i = 0; i < p->count; ++i) {
    if (i > 0) joined += ", ";
    joined += p->names[i];
  }
  return joined;
}

bool AllDigits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Accepts a name, a unique prefix or the index in digits. For errSev_t, "note", "No" and "2" all
// give 2. Names are tried first, so digits count as an index only when no name matches.
obValue EnumParse(const char* text, const void* params) {
  const obEnumParams* p = static_cast<const obEnumParams*>(params);
  text = Text(text);
  char* trimmed = obStrTrimDup(text);
  std::string word = trimmed;
  std::free(trimmed);
  int index = MatchName(word, p);
  if (index == -2) Raise(1405, text);
  if (index == -1) {
    // The sign is taken off only for the digit test; strtol still sees the whole word, so "-3"
    // becomes -3 and is refused below. Fewer than ten digits keeps the number within 32 bits. A
    // word that is no number becomes -1 and is refused by the same test.
    std::string digits = !word.empty() && word[0] == '-' ? word.substr(1) : word;
    long number = AllDigits(digits) && digits.size() < 10 ? std::strtol(word.c_str(), nullptr, 10) : -1;
    if (number < 0 || number >= p->count) Raise(1404, text, JoinedNames(p).c_str());
    index = static_cast<int>(number);
  }
  return Parsed(obIntValue(index));
}

int EnumFormat(obValue value, const void* params, obTypeEmitFn emit, void* user) {
  const obEnumParams* p = static_cast<const obEnumParams*>(params);
  long index = obValueInt(value);
  if (index >= 0 && index < p->count) return emit(user, p->names[index]);
  // An index without a name is still shown, for example as "?9?". That text matches no errSev_t
  // name and is not a number, so parsing it back fails, and this is how obTypeValueCheck detects a
  // bad enumeration value.
  char text[40];
  std::snprintf(text, sizeof text, "?%ld?", index);
  return emit(user, text);
}

// Run-time enumerations own their names.
void EnumDestroy(obTypespec* type) {
  const obEnumParams* p = static_cast<const obEnumParams*>(type->params);
  if (p == nullptr) return;
  for (int i = 0; i < p->count; ++i) std::free(const_cast<char*>(p->names[i]));
  obMemFree(const_cast<const char**>(p->names));
}

unsigned long FlagMask(int count) {
  // Shifting by the full width of the operand is undefined, hence the separate case for 32 or more
  // names. Three names give (1 << 3) - 1 = 7.
  return count >= 32 ? 0xFFFFFFFFul : (1ul << count) - 1;
}

// Combines words separated by blanks, '|' or '+'. A number here is a set of bits, not an index as
// in EnumParse: "5" sets bits 0 and 2, while the name at index 2 sets bit 2 alone. Repeating a
// flag changes nothing, and an empty text gives 0.
obValue FlagsParse(const char* text, const void* params) {
  const obEnumParams* p = static_cast<const obEnumParams*>(params);
  text = Text(text);
  unsigned long bits = 0;
  const char* s = text;
  while (*s != '\0') {
    s += std::strspn(s, " \t\n\f|+");
    std::size_t n = std::strcspn(s, " \t\n\f|+");
    if (n == 0) break;
    std::string word(s, n);
    s += n;
    if (AllDigits(word)) {
      // strtoul reports overflow through errno but does not reset it on success, so it is cleared
      // first. The second test is needed where unsigned long is wider than 32 bits.
      errno = 0;
      unsigned long number = std::strtoul(word.c_str(), nullptr, 10);
      if (errno == ERANGE || number > 0xFFFFFFFFul) Raise(1407, text);
      bits |= number;
      continue;
    }
    int index = MatchName(word, p);
    if (index == -2) Raise(1405, text);
    if (index == -1) Raise(1404, text, JoinedNames(p).c_str());
    bits |= 1ul << index;
  }
  // The mask is an unbroken run of low ones, so a plain comparison finds bits beyond the last
  // name. With three names the mask is 7: "3|4" gives 7 and passes, "8" is refused.
  if (bits > FlagMask(p->count)) Raise(1407, text);
  return Parsed(obIntValue(static_cast<long>(bits)));
}

// Emits the names of the set bits joined with " + ", a separator that FlagsParse skips, so the
// text can be read back. Bits 5 give the first and third name. With no named bit set nothing is
// emitted and the result is 1.
int FlagsFormat(obValue value, const void* params, obTypeEmitFn emit, void* user) {
  const obEnumParams* p = static_cast<const obEnumParams*>(params);
  unsigned long bits = static_cast<unsigned long>(obValueInt(value));
  int result = 1;
  bool first = true;
  for (int i = 0; i < p->count && i < 32; ++i) {
    if ((bits & (1ul << i)) == 0) continue;
    if (!first) result = emit(user, " + ");
    result = emit(user, p->names[i]);
    first = false;
  }
  return result;
}

// --- types made of functions ---
obValue FunctionsParse(const char* text, const void* params) {
  return Parsed(static_cast<const obFunctionsParams*>(params)->parse(text));
}
int FunctionsFormat(obValue value, const void* params, obTypeEmitFn emit, void* user) {
  return static_cast<const obFunctionsParams*>(params)->format(value, emit, user);
}
void FunctionsFree(obValue value, const void* params) {
  // The value is passed on without a null test, and obTypeFree makes none either, so a free
  // function supplied for such a type has to accept null, as the two used here do.
  static_cast<const obFunctionsParams*>(params)->free(value);
}
obValue FunctionsCopy(obValue value, const void* params) {
  return static_cast<const obFunctionsParams*>(params)->copy(value);
}

// --- named objects ---
int NamedFormat(obValue value, const void* params, obTypeEmitFn emit, void* user) {
  const obNamedObjectParams* p = static_cast<const obNamedObjectParams*>(params);
  return emit(user, value != nullptr ? Text(p->name(value)) : "");
}
void NamedFree(obValue value, const void* params) {
  const obNamedObjectParams* p = static_cast<const obNamedObjectParams*>(params);
  if (p->free != nullptr && value != nullptr) p->free(value);
}
obValue NamedCopy(obValue value, const void* params) {
  const obNamedObjectParams* p = static_cast<const obNamedObjectParams*>(params);
  // Without a copy function the copy is the same pointer. Such a type should have no free function
  // either, or two holders would free one object; pref_t leaves out both.
  return p->copy != nullptr && value != nullptr ? p->copy(value) : value;
}

// --- type records as values ---
int TypespecFormat(obValue value, const void* params, obTypeEmitFn emit, void* user) {
  const obTypespecParams* p = static_cast<const obTypespecParams*>(params);
  return emit(user, value != nullptr ? Text(p->name(static_cast<obTypespec*>(value))) : "");
}
void TypespecFree(obValue value, const void* params) {
  if (value != nullptr) static_cast<const obTypespecParams*>(params)->release(static_cast<obTypespec*>(value));
}
// A copy shares the type record and adds a reference, which TypespecFree gives back. Each copy
// therefore needs its own free.
obValue TypespecCopy(obValue value, const void* params) {
  if (value != nullptr) static_cast<const obTypespecParams*>(params)->retain(static_cast<obTypespec*>(value));
  return value;
}

const char* TypespecName(const obTypespec* type) { return type->name; }
void TypespecRetain(obTypespec* type) { obTypespecRetain(type); }
void TypespecRelease(obTypespec* type) { obTypespecRelease(type); }

// --- string arrays and byte blocks as values ---
int StrArrayFormatValue(obValue value, obTypeEmitFn emit, void* user) {
  return obStrArrayFormat(static_cast<obStrArray>(value), emit, user);
}
obValue StrArrayCopyValue(obValue value) { return obStrArrayCopy(static_cast<obStrArray>(value)); }
void StrArrayFreeValue(obValue value) { obStrArrayFree(static_cast<obStrArray>(value)); }
obValue StrArrayParseValue(const char* text) { return obStrArraySplit(text); }

int ByteBlockFormatValue(obValue value, obTypeEmitFn emit, void* user) {
  const obByteBlockID* block = static_cast<const obByteBlockID*>(value);
  char text[80];
  std::size_t length = block != nullptr ? block->length : 0;
  std::string head;
  // At most 32 bytes are shown, and "%s" stops earlier at a zero byte. The text buffer has room to
  // spare: 20 digits, 8 characters of wording, 32 bytes, three dots and the terminator make 64 of
  // its 80 bytes. A null block prints as 0 bytes.
  if (block != nullptr) head.assign(reinterpret_cast<const char*>(block->data), length < 32 ? length : 32);
  std::snprintf(text, sizeof text, "%lu bytes: %s...", static_cast<unsigned long>(length), head.c_str());
  return emit(user, text);
}
obValue ByteBlockCopyValue(obValue value) { return obByteBlockRetain(static_cast<obByteBlockID*>(value)); }
void ByteBlockFreeValue(obValue value) { obByteBlockRelease(static_cast<obByteBlockID*>(value)); }
obValue ByteBlockParseValue(const char* text) {
  text = Text(text);
  // The block holds the characters of the text without its terminating zero, so an empty text
  // gives a block of length 0.
  return obByteBlockNew(text, std::strlen(text));
}

// --- opaque objects ---
const char* ErrName(obValue value) { return obErrText0(static_cast<errorObject*>(value)); }
obValue ErrCopy(obValue value) {
  obErrRetain(static_cast<errorObject*>(value));
  return value;
}
void ErrFree(obValue value) { obErrRelease(static_cast<errorObject*>(value)); }

const char* DlcName(obValue value) { return static_cast<ovDlc*>(value)->path; }
obValue DlcCopy(obValue value) { return ovDlcRetain(static_cast<ovDlc*>(value)); }
void DlcFree(obValue value) { ovDlcRelease(static_cast<ovDlc*>(value)); }

const char* PrefName(obValue value) { return static_cast<obPrefOption*>(value)->name; }

// --- parameters of the built-in types ---
const obIntRange kPositiveInt{1, INT32_MAX};
const obIntRange kUnsignedInt{0, INT32_MAX};
// The lower bound is -2147483647, so the one remaining 32-bit value, INT32_MIN, is refused.
const obIntRange kInt{-INT32_MAX, INT32_MAX};
const obIntRange kChar{0, 1023};
// Each bound is given as a low and a high half, which Int64Of joins. Together they span the whole
// signed 64-bit range, so for int64_t the ERANGE test in obInt64Parse does the refusing.
const obInt64Range kInt64{0u, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu};
const obDoubleRange kPositiveFloat{0.0, DBL_MAX};
const obDoubleRange kFloat{-DBL_MAX, DBL_MAX};
const obStringParams kString{AcceptAll, "string"};
const obStringParams kStringUpper{AcceptUpper, "string"};
const obStringParams kStringLower{AcceptLower, "string"};
const obStringParams kStringNotEmpty{AcceptNotEmpty, "non-empty string"};
const obFileNameParams kFileName{AcceptAll, "file name", 1415};
const obFileNameParams kFileRead{CheckRead, "readable file", 1414};
const obFileNameParams kFileWrite{CheckWrite, "writable file", 1416};
const obFileNameParams kFileReadWrite{CheckReadWrite, "readable or creatable file", 1417};
const obFileNameParams kDir{CheckDir, "directory", 1418};
const obFileNameParams kDirWrite{CheckDirWrite, "writable directory", 1419};
// In these tables the position is the value. The three two-name tables all put the negative word
// first, and obTypeConvert depends on that when it passes a value between them unchanged.
// Reordering a table changes the meaning of values already held.
const char* const kYesNo[] = {"No", "Yes"};
const char* const kOnOff[] = {"Off", "On"};
const char* const kTrueFalse[] = {"False", "True"};
const char* const kErrSev[] = {"Error", "Status", "Note", "Warning", "Fatal", "Internal", "Disabled"};
const char* const kErrCntx[] = {"Stderr", "StatusLine", "AlertBox", "LogFile"};
const char* const kErrStyle[] = {"terse", "verbose"};
const char* const kErrAction[] = {"statusLine", "alertBox", "disabled"};
const obEnumParams kYesNoParams{2, kYesNo};
const obEnumParams kOnOffParams{2, kOnOff};
const obEnumParams kTrueFalseParams{2, kTrueFalse};
const obEnumParams kErrSevParams{7, kErrSev};
const obEnumParams kErrCntxParams{4, kErrCntx};
const obEnumParams kErrStyleParams{2, kErrStyle};
const obEnumParams kErrActionParams{3, kErrAction};
const obFunctionsParams kStrArray{StrArrayFormatValue, StrArrayCopyValue, StrArrayFreeValue, StrArrayParseValue};
const obFunctionsParams kByteBlock{ByteBlockFormatValue, ByteBlockCopyValue, ByteBlockFreeValue, ByteBlockParseValue};
const obNamedObjectParams kErr{ErrName, ErrCopy, ErrFree};
const obNamedObjectParams kDlc{DlcName, DlcCopy, DlcFree};
const obNamedObjectParams kPref{PrefName, nullptr, nullptr};
const obTypespecParams kTypespec{TypespecName, TypespecRetain, TypespecRelease};

}  // namespace

// --- the classes ---
const obTypeClass obIntegerClass{OB_STORE_WORD, IntParse, IntFormat, NoFree, WordCopy, nullptr};
const obTypeClass obInt64Class{OB_STORE_OWNED, obInt64Parse, Int64Format, Int64Free, Int64Copy, nullptr};
const obTypeClass obDoubleClass{OB_STORE_OWNED, obDoubleParse, DoubleFormat, DoubleFree, DoubleCopy, nullptr};
const obTypeClass obStringClass{OB_STORE_OWNED, StringParse, StringFormat, StringFree, StringCopy, nullptr};
const obTypeClass obFileNameClass{OB_STORE_OWNED, FileNameParse, StringFormat, StringFree, StringCopy, nullptr};
const obTypeClass obEnumClass{OB_STORE_WORD, EnumParse, EnumFormat, NoFree, WordCopy, EnumDestroy};
const obTypeClass obFlagsClass{OB_STORE_WORD, FlagsParse, FlagsFormat, NoFree, WordCopy, EnumDestroy};
const obTypeClass obFunctionsClass{OB_STORE_OWNED, FunctionsParse, FunctionsFormat, FunctionsFree, FunctionsCopy, nullptr};
const obTypeClass obNamedObjectClass{OB_STORE_OWNED, obTypeCannotParse, NamedFormat, NamedFree, NamedCopy, nullptr};
const obTypeClass obTypespecClass{OB_STORE_OWNED, obTypeCannotParse, TypespecFormat, TypespecFree, TypespecCopy, nullptr};

namespace {

// The position of an entry matters: the obXxxVT pointers below refer to entries by index, so
// inserting or moving one means renumbering them. The last three types have no class, so the
// operations below take their null-class branch for them: parsing gives null, copying returns the
// value and freeing does nothing.
obTypespec builtins[] = {
    {"typespec_t", &obTypespecClass, &kTypespec, 1},
    {"positiveInt_t", &obIntegerClass, &kPositiveInt, 1},
    {"unsignedInt_t", &obIntegerClass, &kUnsignedInt, 1},
    {"int_t", &obIntegerClass, &kInt, 1},
    {"char_t", &obIntegerClass, &kChar, 1},
    {"int64_t", &obInt64Class, &kInt64, 1},
    {"positiveFloat_t", &obDoubleClass, &kPositiveFloat, 1},
    {"float_t", &obDoubleClass, &kFloat, 1},
    {"string_t", &obStringClass, &kString, 1},
    {"stringUpper_t", &obStringClass, &kStringUpper, 1},
    {"stringLower_t", &obStringClass, &kStringLower, 1},
    {"stringRestOfLine_t", &obStringClass, &kString, 1},
    {"stringRestOfLine1_t", &obStringClass, &kString, 1},
    {"stringConst_t", &obStringClass, &kString, 1},
    {"stringNotEmpty_t", &obStringClass, &kStringNotEmpty, 1},
    {"fileName_t", &obFileNameClass, &kFileName, 1},
    {"fileRead_t", &obFileNameClass, &kFileRead, 1},
    {"fileWrite_t", &obFileNameClass, &kFileWrite, 1},
    {"fileReadWrite_t", &obFileNameClass, &kFileReadWrite, 1},
    {"dir_t", &obFileNameClass, &kDir, 1},
    {"dirWrite_t", &obFileNameClass, &kDirWrite, 1},
    {"yesNo_t", &obEnumClass, &kYesNoParams, 1},
    {"onOff_t", &obEnumClass, &kOnOffParams, 1},
    {"trueFalse_t", &obEnumClass, &kTrueFalseParams, 1},
    {"errSev_t", &obEnumClass, &kErrSevParams, 1},
    {"errCntx_t", &obEnumClass, &kErrCntxParams, 1},
    {"errStyle_t", &obEnumClass, &kErrStyleParams, 1},
    {"errAction_t", &obEnumClass, &kErrActionParams, 1},
    {"strArray_t", &obFunctionsClass, &kStrArray, 1},
    {"byteBlock_t", &obFunctionsClass, &kByteBlock, 1},
    {"err_t", &obNamedObjectClass, &kErr, 1},
    {"dlc_t", &obNamedObjectClass, &kDlc, 1},
    {"pref_t", &obNamedObjectClass, &kPref, 1},
    {"void_t", nullptr, nullptr, 1},
    {"callback_t", nullptr, nullptr, 1},
    {"any_t", nullptr, nullptr, 1},
};
constexpr std::size_t kBuiltinCount = sizeof builtins / sizeof builtins[0];

bool IsBuiltin(const obTypespec* type) {
  // Comparing pointers into different objects with the plain < operator gives no dependable order;
  // std::less does, and the record asked about may well lie outside the table.
  std::less<const obTypespec*> less;
  return !less(type, &builtins[0]) && less(type, &builtins[0] + kBuiltinCount);
}

}  // namespace

// Code elsewhere in this module compares types by these addresses, for instance obTypeConvert with
// obVoidVT, so a second record with the same name would not count as the same type.
obTypespec* const obTypespecVT = &builtins[0];
obTypespec* const obPositiveIntVT = &builtins[1];
obTypespec* const obUnsignedIntVT = &builtins[2];
obTypespec* const obIntVT = &builtins[3];
obTypespec* const obCharVT = &builtins[4];
obTypespec* const obInt64VT = &builtins[5];
obTypespec* const obPositiveFloatVT = &builtins[6];
obTypespec* const obFloatVT = &builtins[7];
obTypespec* const obStringVT = &builtins[8];
obTypespec* const obStringUpperVT = &builtins[9];
obTypespec* const obStringLowerVT = &builtins[10];
obTypespec* const obStringRestOfLineVT = &builtins[11];
obTypespec* const obStringRestOfLine1VT = &builtins[12];
obTypespec* const obStringConstVT = &builtins[13];
obTypespec* const obStringNotEmptyVT = &builtins[14];
obTypespec* const obFileNameVT = &builtins[15];
obTypespec* const obFileReadVT = &builtins[16];
obTypespec* const obFileWriteVT = &builtins[17];
obTypespec* const obFileReadWriteVT = &builtins[18];
obTypespec* const obDirVT = &builtins[19];
obTypespec* const obDirWriteVT = &builtins[20];
obTypespec* const obYesNoVT = &builtins[21];
obTypespec* const obOnOffVT = &builtins[22];
obTypespec* const obTrueFalseVT = &builtins[23];
obTypespec* const obErrSevVT = &builtins[24];
obTypespec* const obErrCntxVT = &builtins[25];
obTypespec* const obErrStyleVT = &builtins[26];
obTypespec* const obErrActionVT = &builtins[27];
obTypespec* const obStrArrayVT = &builtins[28];
obTypespec* const obByteBlockVT = &builtins[29];
obTypespec* const obErrVT = &builtins[30];
obTypespec* const ovDlcVT = &builtins[31];
obTypespec* const obPrefVT = &builtins[32];
obTypespec* const obVoidVT = &builtins[33];
obTypespec* const obCallbackVT = &builtins[34];
obTypespec* const obAnyVT = &builtins[35];

// --- the last-parsed slot and the operations ---
obValue obTypeLastParsed() { return lastParsed; }
void obTypeSetLastParsed(obValue value) { lastParsed = value; }

// Stands in as the parser of classes whose values have no text form to read. obTypeCanParse
// recognises it by address, which keeps obTypeConvert from trying the way through text for those
// types.
obValue obTypeCannotParse(const char*, const void*) { return Parsed(nullptr); }

obValue obTypeParse(obTypespec* type, const char* text) {
  // A type that cannot parse raises no error but yields null, and the slot is set to null too, so
  // no older result is mistaken for this one.
  if (type == nullptr || type->cls == nullptr || type->cls->parse == nullptr) return Parsed(nullptr);
  return type->cls->parse(text, type->params);
}

int obTypeFormat(obTypespec* type, obValue value, obTypeEmitFn emit, void* user) {
  if (type == nullptr || type->cls == nullptr || type->cls->format == nullptr) return 1;
  return type->cls->format(value, type->params, emit, user);
}

// Collects the text by appending each emitted piece to the buffer. It does not clear the buffer
// first; a caller that reuses one must do that, as obTypeValueCheck does.
void obTypeFormatBuf(obTypespec* type, obValue value, obStrBuf* buf) {
  obTypeFormat(
      type, value,
      [](void* user, const char* text) {
        obStrBufAppend(static_cast<obStrBuf*>(user), text);
        return 1;
      },
      buf);
}

void obTypeFree(obTypespec* type, obValue value) {
  // Word values are left alone here, since their bits are not an address. A type without a class
  // is treated the same way, in line with obTypeStorage reporting it as OB_STORE_WORD.
  if (type == nullptr || type->cls == nullptr || type->cls->storage != OB_STORE_OWNED) return;
  if (type->cls->free != nullptr) type->cls->free(value, type->params);
}

obValue obTypeCopy(obTypespec* type, obValue value) {
  // Without a copy function the caller gets the same value back, not a second one.
  if (type == nullptr || type->cls == nullptr || type->cls->copy == nullptr) return value;
  return type->cls->copy(value, type->params);
}

int obTypeStorage(obTypespec* type) {
  return type != nullptr && type->cls != nullptr ? type->cls->storage : OB_STORE_WORD;
}

int obTypeCanParse(obTypespec* type) {
  return type != nullptr && type->cls != nullptr && type->cls->parse != nullptr &&
                 type->cls->parse != obTypeCannotParse
             ? 1
             : 0;
}

const char* obTypeName(const obTypespec* type) { return type != nullptr ? Text(type->name) : ""; }

// --- run-time enumerations and references ---
namespace {
// Type record and parameters share one allocation. spec must stay the first member, because
// obTypespecRelease frees the block through the spec's address. The record must not be copied
// bytewise either, as spec.params points into it.
struct EnumRecord {
  obTypespec spec;
  obEnumParams params;
};
}  // namespace

// Takes over the name, the array and each string in it, and returns a type with one reference. The
// last obTypespecRelease frees them: the strings and the name with std::free, the array with
// obMemFree. Constants must therefore not be passed in.
obTypespec* obTsEnumNew(char* name, char** names, int count) {
  EnumRecord* record = static_cast<EnumRecord*>(obMemMalloc(sizeof(EnumRecord), "obTsEnum"));
  record->params.count = count;
  record->params.names = names;
  record->spec.name = name;
  record->spec.cls = &obEnumClass;
  record->spec.params = &record->params;
  record->spec.refCount = 1;
  return &record->spec;
}

obTypespec* obTypespecRetain(obTypespec* type) {
  if (type != nullptr) ++type->refCount;
  return type;
}

void obTypespecRelease(obTypespec* type) {
  if (type == nullptr) return;
  // The built-in types are constants: an unbalanced release never frees them.
  if (IsBuiltin(type)) {
    // The count stops at 1, the value the table starts with.
    if (type->refCount > 1) --type->refCount;
    return;
  }
  if (--type->refCount > 0) return;
  // destroy has to run first: it reads the parameters, which for a run-time enumeration lie in the
  // very block that obMemFree returns below.
  if (type->cls != nullptr && type->cls->destroy != nullptr) type->cls->destroy(type);
  std::free(const_cast<char*>(type->name));
  obMemFree(type);
}

// --- pool values ---
obInt64T* obInt64New(std::uint32_t low, std::uint32_t high) {
  // Comes from the pool, so it is released with obMemFlFree and the same size, which Int64Free
  // does; std::free would not fit.
  obInt64T* v = static_cast<obInt64T*>(obMemFlAlloc(sizeof(obInt64T), "obInt64T"));
  v->low = low;
  v->high = high;
  return v;
}

std::int64_t obInt64Get(const obInt64T* value) { return Int64Of(value->low, value->high); }

double* obDoubleNew(double value) {
  double* v = static_cast<double*>(obMemFlAlloc(sizeof(double), "Double"));
  *v = value;
  return v;
}

obValue obIntParse(const char* text, const void* range) {
  const obIntRange* r = static_cast<const obIntRange*>(range);
  text = Text(text);
  char* end = nullptr;
  double value = obCvtParseEng(text, &end);
  // An empty text is no number (it does not silently become 0).
  if (end == text || *end != '\0') Raise(1400, text);
  // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
  // refused before the cast.
  if (!(value >= r->minimum && value <= r->maximum)) Raise(1401, text, r->minimum, r->maximum);
  return Parsed(obIntValue(static_cast<std::int32_t>(std::trunc(value))));
}

obValue obInt64Parse(const char* text, const void* range) {
  const obInt64Range* r = static_cast<const obInt64Range*>(range);
  text = Text(text);
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success. The clamped result it then
  // returns equals the largest or smallest number and would pass the range test, so errno has to
  // be looked at as well.
  errno = 0;
  long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0') Raise(1400, text);
  std::int64_t minimum = Int64Of(r->minLow, r->minHigh), maximum = Int64Of(r->maxLow, r->maxHigh);
  if (errno == ERANGE || value < minimum || value > maximum) {
    char low[32], high[32];
    std::snprintf(low, sizeof low, "%lld", static_cast<long long>(minimum));
    std::snprintf(high, sizeof high, "%lld", static_cast<long long>(maximum));
    Raise(1420, text, low, high);
  }
  // The conversion to unsigned keeps the bit pattern, so negative numbers split cleanly: -1 gives
  // 0xFFFFFFFF in both halves, and Int64Of joins them to -1 again.
  std::uint64_t bits = static_cast<std::uint64_t>(value);
  return Parsed(obInt64New(static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)));
}

obValue obDoubleParse(const char* text, const void* range) {
  const obDoubleRange* r = static_cast<const obDoubleRange*>(range);
  text = Text(text);
  char* end = nullptr;
  double value = obCvtParseEng(text, &end);
  if (text[0] == '\0' || end == text || *end != '\0') Raise(1402, text);
  // Written so that a NaN ("nan" reads as a number) is outside every range.
  if (!(value >= r->minimum && value <= r->maximum)) Raise(1403, text, r->minimum, r->maximum);
  return Parsed(obDoubleNew(value));
}

// --- converters ---
namespace {

struct Converter {
  obTypespec* from;
  obTypespec* to;
  obTypeConvertFn function;
};

obHashTable* converters = nullptr;

unsigned ConverterHash(const void* key) {
  // Only the source type enters the hash, so converters from one type to several targets collide
  // and ConverterEqual tells them apart by the target. Equal keys still hash alike, as the table
  // requires.
  std::uintptr_t word = reinterpret_cast<std::uintptr_t>(static_cast<const Converter*>(key)->from);
  return static_cast<unsigned>((word * 2) ^ word);
}

int ConverterEqual(const void* a, const void* b) {
  const Converter* x = static_cast<const Converter*>(a);
  const Converter* y = static_cast<const Converter*>(b);
  return x->from == y->from && x->to == y->to;
}

void FreeConverter(void* value) { obMemFree(value); }

void FreeConverters() {
  obHashDestroy(converters, FreeConverter);
  // With the pointer back at null, a later obTypeConvert skips the lookup and a later
  // obTypeConverterAdd builds a new table instead of using the destroyed one.
  converters = nullptr;
}

bool IsBoolEnum(const obTypespec* type) {
  return type == obYesNoVT || type == obOnOffVT || type == obTrueFalseVT;
}

std::string FormatToString(obTypespec* type, obValue value) {
  obStrBuf* buf = obStrBufNew(100);
  obTypeFormatBuf(type, value, buf);
  // The text is copied into the string before the buffer that holds it is freed.
  std::string text = obStrBufText(buf);
  obStrBufFree(buf);
  return text;
}

// Kept between calls of obTypeValueCheck to save an allocation each time, and freed at exit. It is
// shared, so one check must not start inside another.
obStrBuf* checkBuffer = nullptr;
void FreeCheckBuffer() {
  obStrBufFree(checkBuffer);
  checkBuffer = nullptr;
}

}  // namespace

// Registers a converter for an exact pair of types; adding the same pair again replaces the
// earlier one. The table and its exit handler are set up on first use.
void obTypeConverterAdd(obTypeConvertFn function, obTypespec* from, obTypespec* to) {
  if (converters == nullptr) {
    converters = obHashCreate(11, ConverterHash, ConverterEqual, nullptr, nullptr);
    obHashSetDynamic(converters, 2.0, 2.0);
    obOnExitAddNoArg(FreeConverters);
  }
  // The record serves as both key and value in the table, so the old one is taken out before its
  // memory is freed; otherwise the table would keep a key that points to freed memory.
  Converter probe{from, to, nullptr};
  void* old = obHashRemove(converters, &probe);
  if (old != nullptr) obMemFree(old);
  Converter* record = static_cast<Converter*>(obMemMalloc(sizeof(Converter), "Type Converter"));
  *record = probe;
  record->function = function;
  obHashInsert(converters, record, record);
}

// Tries the ways in order: the void target, a registered converter, the direct rules between
// integers, enumerations and flags, and finally formatting and parsing. A registered converter
// thus overrides the built-in rules, except for void. Equal types get no shortcut of their own, so
// converting string_t to string_t yields a new string that the caller must free.
obValue obTypeConvert(obTypespec* from, obTypespec* to, obValue value) {
  if (to == obVoidVT) return Parsed(nullptr);
  if (converters != nullptr) {
    Converter probe{from, to, nullptr};
    Converter* record = static_cast<Converter*>(obHashLookup(converters, &probe));
    if (record != nullptr) return Parsed(record->function(from, to, value));
  }
  const obTypeClass* fromClass = from != nullptr ? from->cls : nullptr;
  const obTypeClass* toClass = to != nullptr ? to->cls : nullptr;
  // Read for every type but used just in the branches whose source is a word class; for owned
  // values it means nothing.
  long word = obValueInt(value);
  if ((fromClass == &obEnumClass || fromClass == &obFlagsClass) && toClass == &obIntegerClass) {
    const obIntRange* r = static_cast<const obIntRange*>(to->params);
    if (word < r->minimum || word > r->maximum) Raise(1401, obCvtIntStr(word), r->minimum, r->maximum);
    return Parsed(value);
  }
  if (fromClass == &obIntegerClass && toClass == &obFlagsClass) {
    const obEnumParams* p = static_cast<const obEnumParams*>(to->params);
    unsigned long mask = FlagMask(p->count);
    // A negative word or a bit without a name is refused. With three names the mask is 7, so 5
    // passes, while 8 leaves 8 & ~7 = 8 and raises 1401.
    if (word < 0 || (static_cast<unsigned long>(word) & ~mask) != 0)
      Raise(1401, obCvtIntStr(word), 0, static_cast<int>(mask));
    return Parsed(value);
  }
  if (fromClass == &obIntegerClass && toClass == &obEnumClass) {
    const obEnumParams* p = static_cast<const obEnumParams*>(to->params);
    if (word < 0 || word >= p->count) Raise(1401, obCvtIntStr(word), 0, p->count - 1);
    return Parsed(value);
  }
  // Yes, On and True are all index 1, so the word carries over. The way through text would fail
  // here, since "Yes" is no name in onOff_t.
  if (IsBoolEnum(from) && IsBoolEnum(to)) return Parsed(value);
  if (obTypeCanParse(to)) {
    obStrBuf* buf = obStrBufNew(100);
    obTypeFormatBuf(from, value, buf);
    obValue result = nullptr;
    // Every error class is caught so that the buffer is freed on failure too; the pending error is
    // then signalled again under its own class. A parse function must not keep a pointer into the
    // text, because the buffer is gone before the result is returned.
    int caught = obErrCatch(OB_ERRCLASS_ALL, [&] { result = obTypeParse(to, obStrBufText(buf)); });
    obStrBufFree(buf);
    if (caught != 0) obSignal(caught, obErrTakePending());
    return Parsed(result);
  }
  Raise(1409, obTypeName(to), obTypeName(from), FormatToString(from, value).c_str());
}

// Tests a value by formatting it and parsing the text with the same type: 0 as positiveInt_t
// becomes "0", raises 1401 and gives the result 0. Types outside the six classes listed count as
// valid. For file types the check does real work on the disk, such as opening the file or making a
// test file.
int obTypeValueCheck(obTypespec* type, obValue* value) {
  const obTypeClass* cls = type != nullptr ? type->cls : nullptr;
  if (cls != &obIntegerClass && cls != &obDoubleClass && cls != &obStringClass &&
      cls != &obFileNameClass && cls != &obEnumClass && cls != &obFlagsClass)
    return 1;
  if (checkBuffer == nullptr) {
    checkBuffer = obStrBufNew(100);
    obOnExitAddNoArg(FreeCheckBuffer);
  }
  obStrBufClear(checkBuffer);
  obValue word = value != nullptr ? *value : nullptr;
  // A missing value (no storage at all) is checked as one blank; an empty
  // text is checked as it is, so that an empty value of a type that refuses
  // empty texts is not valid.
  if (cls->storage == OB_STORE_OWNED && word == nullptr) obStrBufAppend(checkBuffer, " ");
  else obTypeFormatBuf(type, word, checkBuffer);
  obValue parsed = nullptr;
  if (obErrCatch(OB_ERRCLASS_ROUTINE, [&] { parsed = obTypeParse(type, obStrBufText(checkBuffer)); }) != 0) {
    // The failure is the answer here, not an error to pass on, so the pending error is dropped.
    obErrClearPending();
    return 0;
  }
  if (cls->storage == OB_STORE_OWNED) {
    obTypeFree(type, parsed);
    // The trial value has just been freed, and obTypeParse left it in the slot. Without this line
    // obTypeLastParsed would return a pointer to freed memory. The comparison uses the address
    // alone.
    if (lastParsed == parsed) lastParsed = nullptr;
  }
  return 1;
}

// --- string arrays ---
namespace {

// The next word of an array text into word; the position after it, or null
// when no word is left.
const char* NextWord(const char* p, std::string& word) {
  static const char kSeparators[] = " \n\t";
  word.clear();
  p += std::strspn(p, kSeparators);
  if (*p == '\0') return nullptr;
  // In quotes, blanks belong to the word, and "" gives an empty word with a non-null position, so
  // it still counts. A missing end quote lets the word run to the end of the text. Text directly
  // after the closing quote starts a new word: "a"b gives a and b.
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') {
      // A backslash is dropped only before a quote or another backslash; before other characters
      // it stays in the word.
      if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
      word += *p++;
    }
    if (*p == '"') ++p;
    return p;
  }
  // The test for the end of the text must come before strchr, which also finds the terminating
  // zero. A quote in the middle of an unquoted word is an ordinary character.
  while (*p != '\0' && std::strchr(kSeparators, *p) == nullptr) {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
    word += *p++;
  }
  return p;
}

// Reserves one slot more than count for the null that ends the array. The other slots are not set,
// so the caller has to fill them all before the array is counted, copied or freed.
obStrArray NewArray(std::size_t count) {
  obStrArray array = static_cast<obStrArray>(obMemMalloc((count + 1) * sizeof(char*), "obStrArray"));
  array[count] = nullptr;
  return array;
}

}  // namespace

int obStrArrayCount(obStrArray array) {
  int n = 0;
  while (array != nullptr && array[n] != nullptr) ++n;
  return n;
}

obStrArray obStrArrayCopy(obStrArray array) {
  // A null array stays null, whereas an array without elements gives a new array holding just the
  // terminator.
  if (array == nullptr) return nullptr;
  std::size_t count = static_cast<std::size_t>(obStrArrayCount(array));
  obStrArray copy = NewArray(count);
  for (std::size_t i = 0; i < count; ++i) copy[i] = obStrDup(array[i]);
  return copy;
}

// The strings go to std::free and the array to obMemFree, matching how obStrDup and NewArray
// supplied them. Elements after the first null are not reached, so a caller must not blank out a
// slot in the middle.
void obStrArrayFree(obStrArray array) {
  if (array == nullptr) return;
  for (char** p = array; *p != nullptr; ++p) std::free(*p);
  obMemFree(array);
}

obStrArray obStrArraySplit(const char* text) {
  // The words are gathered first because the array is allocated once, at its final size. An empty
  // or null text gives an array of no elements, not null.
  std::vector<std::string> words;
  std::string word;
  for (const char* p = Text(text); (p = NextWord(p, word)) != nullptr;) words.push_back(word);
  obStrArray array = NewArray(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) array[i] = obStrDup(words[i].c_str());
  return array;
}

int obStrArrayFormat(obStrArray array, obTypeEmitFn emit, void* user) {
  std::string line;
  for (int i = 0; array != nullptr && array[i] != nullptr; ++i) {
    if (i > 0) line += ' ';
    line += array[i];
  }
  // The line goes out in a single call, and a null or empty array still emits an empty text.
  return emit(user, line.c_str());
}

// --- byte blocks ---
obByteBlockID* obByteBlockNew(const void* data, std::size_t length) {
  obByteBlockID* block = static_cast<obByteBlockID*>(obMemFlAlloc(sizeof(obByteBlockID), "obByteBlockID"));
  // At least one byte is requested, so an empty block has a data pointer of its own to free. If
  // data is null the length still counts, but the bytes are left unset for the caller to fill.
  block->data = static_cast<unsigned char*>(obMemMalloc(length > 0 ? length : 1, "obByteBlock"));
  if (length > 0 && data != nullptr) std::memcpy(block->data, data, length);
  block->length = length;
  block->refCount = 1;
  return block;
}

obByteBlockID* obByteBlockRetain(obByteBlockID* block) {
  if (block != nullptr) ++block->refCount;
  return block;
}

void obByteBlockRelease(obByteBlockID* block) {
  // The decrement happens only for a non-null block, and its storage goes with the last reference:
  // first the bytes, then the pool record that holds their address.
  if (block == nullptr || --block->refCount > 0) return;
  obMemFree(block->data);
  obMemFlFree(block, sizeof(obByteBlockID));
}

// The pointer is lent, not copied, and is good only while the caller holds a reference to the
// block.
const unsigned char* obByteBlockData(const obByteBlockID* block) { return block != nullptr ? block->data : nullptr; }
std::size_t obByteBlockLength(const obByteBlockID* block) { return block != nullptr ? block->length : 0; }
