// Error objects: creation, reference counting, chains, formatting, and
// reading back the lines of an error log.
#include "ob/oberr.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ob/obconsole.h"
#include "ob/obfmt.h"
#include "ob/obfree.h"
#include "ob/obmsg.h"
#include "ob/obregexp.h"
#include "ob/obstr.h"

namespace {

const char* const kErrorTag = "errorObject";
const char* const kLibFacility = "oblib";

// Long (1) or short (0) style per message context.
int g_contextStyle[4] = {1, 0, 0, 1};

// The obLoc functions below share this one buffer, so each result lasts only until the next call
// that writes it. Text past 511 characters is cut off. A name passed in must not be an earlier
// result, because snprintf may not read from the buffer it is writing.
char g_location[512];

// Null stays null, so an absent field remains distinct from an empty one.
char* CopyOrNull(const char* s) {
  return s != nullptr ? obStrDup(s) : nullptr;
}

// Frees one error and its strings but not its successors, so callers must read next beforehand.
// The size must match the one used for the allocation in obErrCreate.
void FreeError(errorObject* error) {
  std::free(error->facility);
  std::free(error->routine);
  std::free(error->text);
  obMemFlFree(error, sizeof(errorObject));
}

std::string RoutineText(const char* name) {
  std::string routine = "in call to routine ";
  routine += name;
  routine += "()";
  return routine;
}

// The explanation put in front of an error whose catalogue message could
// not be built, with the failed error chained behind it.
errorObject* obErrBuildFail(errorObject* failed, int code) {
  // Looking the explanation up raises when the library's catalogue cannot
  // be opened; the failed error is not lost then.
  obErrHolder held(failed);
  errorObject* head;
  // This test also ends the recursion. obErrBuild below can fail in turn and come back here; once
  // the failed error is an oblib one numbered 1101 to 1110, the fixed text is used and nothing
  // more is looked up.
  if (obStrEqual(failed->facility, kLibFacility) && failed->number >= 1101 && failed->number <= 1110) {
    // The library's own messages about building messages are broken: do
    // not look them up again.
    head = obErrCreate(RoutineText("obErrBuildVa").c_str(), kLibFacility, 0, OB_SEV_ERROR, 0,
                       "Problem building internal Error Handling message.  Perhaps someone should "
                       "not have alterned the oblib message file.");
  } else {
    head = obErrBuild(RoutineText("obErrBuildVa").c_str(), obMsgLibFile(), code);
  }
  // release() takes the error out of the holder, so its reference passes to the chain.
  return obErrChain(head, held.release());
}

// Fills in severity and text from a formatted catalogue message "[X]text".
// Returns 0, or the number of the message that explains the failure.
int ParseBracketed(errorObject* error, const char* message) {
  // The error is filled in only after every check has passed. "[X]Disk full" gives length 1,
  // letter X and the text "Disk full".
  if (message == nullptr || message[0] != '[') return 1101;
  const char* p = message + 1;
  while (*p == ']') ++p;
  // The severity part holds at most 127 characters before its ']'.
  std::size_t length = std::strcspn(p, "]");
  // Closing brackets right after the opening one have been skipped, so "[]text" has no bracket
  // left to end its severity and fails here, not as a blank severity.
  if (p[length] != ']' || length > 127) return 1104;
  const char* close = p + length;
  std::string part(p, length);
  std::size_t letter = part.find_first_not_of(" \t");
  if (letter == std::string::npos) return 1106;
  if (close[1] == '\0') return 1107;
  // Only the first nonblank character counts; the rest of the severity part is ignored.
  error->severity = obErrSevFromLetter(static_cast<unsigned char>(part[letter]));
  error->text = obStrDup(close + 1);
  return 0;
}

// One field of a log line: up to the next ": ", leading blanks skipped.
// Returns false when the line has no more text. *sep tells whether a
// separator ended the field.
bool NextField(const char*& p, std::string& field, bool& sep) {
  while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
  // The separator is a colon plus a blank, so a colon inside a word, as in "a:b", does not end a
  // field.
  const char* end = std::strstr(p, ": ");
  std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);
  // Only the stored field is clipped. p still moves past the whole field, so the excess is dropped
  // and does not turn up in the next one.
  if (length > 511) length = 511;
  field.assign(p, length);
  if (end != nullptr) {
    p = end + 2;
    sep = true;
  } else {
    p += std::strlen(p);
    sep = false;
  }
  return true;
}

// Splits "Severity N" into the severity code and the number. Names that
// hold a blank ("Internal Error") are recognised whole.
void ParseSeverityPart(const std::string& part, int& severity, int& number) {
  severity = OB_SEV_ERROR;
  number = 0;
  std::size_t start = part.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  std::string rest = part.substr(start);
  std::string name;
  // The longest known name wins, whatever the order of the codes, and it must end at a blank or at
  // the end of the part. "Internal Error 42" thus keeps both words as the name and leaves " 42"
  // for the number.
  for (int code = 0; code <= 6; ++code) {
    const char* known = obErrSevName(code);
    std::size_t n = std::strlen(known);
    if (rest.size() >= n && obStrNCaseCmp(rest.c_str(), known, n) == 0 &&
        (rest.size() == n || rest[n] == ' ' || rest[n] == '\t') && n > name.size()) {
      name = rest.substr(0, n);
    }
  }
  // With no known name, the first word is handed to obErrSevFromName. Without a blank,
  // find_first_of returns npos and substr takes everything.
  if (name.empty()) {
    std::size_t blank = rest.find_first_of(" \t");
    name = rest.substr(0, blank);
  }
  severity = obErrSevFromName(name.c_str());
  std::string tail = rest.substr(name.size());
  std::size_t digits = tail.find_first_not_of(" \t");
  if (digits != std::string::npos) number = std::atoi(tail.c_str() + digits);
}

}  // namespace

// ---------------------------------------------------------------- creation

errorObject* obErrCreate(const char* routine, const char* facility, int number, int severity,
                         long ignored, const char* text) {
  (void)ignored;
  // The new error starts with one reference, which belongs to the caller. Its strings are
  // duplicates, so temporaries such as RoutineText(...).c_str() may be passed.
  auto* error = static_cast<errorObject*>(obMemFlAlloc(sizeof(errorObject), kErrorTag));
  error->facility = CopyOrNull(facility);
  error->routine = CopyOrNull(routine);
  error->text = CopyOrNull(text);
  error->next = nullptr;
  error->number = number;
  error->severity = severity;
  error->refCount = 1;
  return error;
}

errorObject* obErrCreateSimple(const char* facility, int severity, const char* text) {
  return obErrCreate(nullptr, facility, 0, severity, 0, text);
}

errorObject* obErrBuildVa(const char* routine, obMsgCatalogue* catalogue, int number, va_list args) {
  va_list copy;
  // Formatting uses up the copy, so the caller's argument list is left as it was.
  va_copy(copy, args);
  std::string message;
  const char* formatted = obMsgStaticVa(catalogue, number, copy);
  va_end(copy);
  if (formatted != nullptr) message = formatted;
  errorObject* error = obErrCreate(routine, obMsgGetFilename(catalogue), number, OB_SEV_ERROR, 0, nullptr);
  // A message that could not be fetched is reported under the same number as one without a usable
  // closing bracket.
  int code = formatted != nullptr ? ParseBracketed(error, message.c_str()) : 1104;
  if (code == 0) return error;
  std::free(error->text);
  // The unparsed message, brackets included, becomes the text, or an empty string if there was
  // none. The caller then gets a chain with the explanation first and this error behind it.
  error->text = obStrDup(message.c_str());
  return obErrBuildFail(error, code);
}

errorObject* obErrBuild(const char* routine, obMsgCatalogue* catalogue, int number, ...) {
  va_list args;
  va_start(args, number);
  errorObject* error = obErrBuildVa(routine, catalogue, number, args);
  va_end(args);
  return error;
}

// ---------------------------------------------------------------- references and chains

void obErrRetain(errorObject* chain) {
  // Each error has its own count, so this covers only those linked now. One chained on later does
  // not gain this reference.
  for (; chain != nullptr; chain = chain->next) ++chain->refCount;
}

void obErrRelease(errorObject* chain) {
  while (chain != nullptr) {
    // Read before the count drops, because FreeError destroys the link.
    errorObject* next = chain->next;
    if (--chain->refCount <= 0) FreeError(chain);
    chain = next;
  }
}

// Counts do not change here: when b is linked, the caller's reference to it passes into the chain.
// The result is the head to keep using, which is b if a is null.
errorObject* obErrChain(errorObject* a, errorObject* b) {
  if (a == nullptr) return b;
  if (b == nullptr || a == b) return a;
  errorObject* last = a;
  while (last->next != nullptr) last = last->next;
  // b already reaching into a's chain would make the chain a loop.
  for (errorObject* p = b; p != nullptr; p = p->next) {
    // Looking for a's last error is enough, since two lists that share any error also share their
    // end. With a as 1, 2, 3 and b starting at 2, the walk reaches 3 and a is returned unchanged.
    if (p == last) return a;
  }
  last->next = b;
  return a;
}

// Drops one reference on each error in front and leaves the counts from `error` onwards alone.
// *head ends up as `error`, or null if it was not found.
void obErrDropBefore(errorObject** head, errorObject* error) {
  if (head == nullptr) return;
  // Release the errors in front of `error` one by one (all of them when it
  // is not in the chain).
  errorObject* chain = *head;
  while (chain != nullptr && chain != error) {
    errorObject* next = chain->next;
    if (--chain->refCount <= 0) FreeError(chain);
    chain = next;
  }
  *head = chain;
}

void obErrAppendText(errorObject* error, const char* line) {
  if (error == nullptr || line == nullptr) return;
  if (error->text == nullptr) {
    error->text = obStrDup(line);
    return;
  }
  // The two extra bytes hold the newline and the terminator: "abc" and "defg" need 3 + 4 + 2 = 9.
  char* text = static_cast<char*>(std::malloc(std::strlen(error->text) + std::strlen(line) + 2));
  std::strcpy(text, error->text);
  std::strcat(text, "\n");
  std::strcat(text, line);
  std::free(error->text);
  error->text = text;
}

// ---------------------------------------------------------------- fields

const char* obErrFacility(const errorObject* error) { return error != nullptr ? error->facility : nullptr; }
const char* obErrRoutine(const errorObject* error) { return error != nullptr ? error->routine : nullptr; }
// The pointer belongs to the error and goes stale when obErrAppendText replaces the text or the
// error is freed.
const char* obErrMessageText(const errorObject* error) { return error != nullptr ? error->text : nullptr; }
int obErrNumber(const errorObject* error) { return error != nullptr ? error->number : 0; }
int obErrSeverity(const errorObject* error) { return error != nullptr ? error->severity : OB_SEV_ERROR; }

// The callback returns 0 to stop the walk, which then returns 0; an empty chain returns 1. The
// link is read after the callback returns, so the callback must not free the error it is given.
int obErrForEach(errorObject* chain, obErrForEachFn function, void* a) {
  for (; chain != nullptr; chain = chain->next) {
    if (function(chain, a) == 0) return 0;
  }
  return 1;
}

int obErrForEach2(errorObject* chain, obErrForEach2Fn function, void* a, void* b) {
  for (; chain != nullptr; chain = chain->next) {
    if (function(chain, a, b) == 0) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- formatting

const char* obErrFormat(errorObject* chain, int longStyle) {
  std::string out;
  char number[32];
  for (errorObject* e = chain; e != nullptr; e = e->next) {
    // The plus sign marks a chained error, and obErrReadLog uses it to join the line to the error
    // before it.
    if (e != chain) out += "\n+";
    const char* facility = e->facility != nullptr ? e->facility : "";
    // User-formatted errors show their text alone. For others, facility "lib", number 12 and
    // severity name "Error" give "lib: Error 12: " in long style; short style joins facility,
    // severity letter and number with hyphens. Number 0 is left out of both.
    if (!obStrEqual(facility, OB_ERR_USER_FORMATTED)) {
      out += facility;
      if (longStyle) {
        out += ": ";
        out += obErrSevName(e->severity);
        if (e->number != 0) {
          std::snprintf(number, sizeof number, " %d", e->number);
          out += number;
        }
      } else {
        out += '-';
        out += obErrSevLetter(e->severity);
        if (e->number != 0) {
          std::snprintf(number, sizeof number, "-%d", e->number);
          out += number;
        }
      }
      out += ": ";
      if (e->routine != nullptr && e->routine[0] != '\0') {
        out += e->routine;
        out += ": ";
      }
    }
    if (e->text != nullptr) out += e->text;
  }
  return obStrJoin2(out.c_str(), nullptr);
}

// An unknown context reads as long style, while setting one is ignored.
int obErrContextStyle(int context) {
  return context >= 0 && context < 4 ? g_contextStyle[context] : 1;
}

void obErrSetContextStyle(int context, int longStyle) {
  if (context >= 0 && context < 4) g_contextStyle[context] = longStyle ? 1 : 0;
}

const char* obErrText(errorObject* chain, int context) {
  return obErrFormat(chain, obErrContextStyle(context));
}

const char* obErrText0(errorObject* chain) {
  return obErrText(chain, OB_ERRCTX_STDERR);
}

// Gives the caller a separate copy, which does not depend on the lifetime of the string
// obErrFormat returns.
char* obErrTextCopy(errorObject* chain, int context) {
  return obStrDup(obErrText(chain, context));
}

// ---------------------------------------------------------------- reading back

errorObject* obErrParseLine(const char* line) {
  if (line == nullptr) return nullptr;
  const char* p = line;
  std::string facility, severityPart, third;
  bool sep = false;
  NextField(p, facility, sep);
  // Both the facility and the severity part must end in a separator; otherwise the line is no
  // error header and the result is null.
  if (!sep) return nullptr;
  NextField(p, severityPart, sep);
  if (!sep) return nullptr;
  NextField(p, third, sep);
  if (!facility.empty() && facility[0] == '+') facility.erase(0, 1);
  int severity, number;
  ParseSeverityPart(severityPart, severity, number);
  // "+lib: Error 12: in call to routine f(): bad" leaves p at "bad", so the third field is the
  // routine. In "lib: Error 12: bad" no separator follows, so the third field is the text. It is
  // also the text when nothing comes after its separator.
  if (sep && *p != '\0') {
    // A routine, then the text.
    return obErrCreate(third.empty() ? nullptr : third.c_str(), facility.c_str(), number, severity, 0, p);
  }
  return obErrCreate(nullptr, facility.c_str(), number, severity, 0, third.c_str());
}

int obErrReadLog(std::FILE* stream, obErrReadLogFn function, void* user) {
  static obRegexpT* header = nullptr;
  static obRegexpT* continuation = nullptr;
  // Both patterns are compiled on first use and kept for later calls. The number is optional, but
  // the colon after the severity must be followed by a blank.
  if (header == nullptr) header = obRegexpCompile("^\\+?([^:]+): +([A-Za-z ]+) *([0-9]+)?: +");
  if (continuation == nullptr) continuation = obRegexpCompile("^[ \t]*:");
  if (stream == nullptr || function == nullptr) return 1;

  errorObject* current = nullptr;
  // Passes the open chain to the callback, which must release it, since nothing here touches it
  // afterwards. A callback result of 0 stops the reading.
  auto handOver = [&]() -> bool {
    if (current == nullptr) return true;
    errorObject* chain = current;
    current = nullptr;
    return function(chain, user) != 0;
  };

  std::string line;
  obRegexpMatch match;
  int c;
  bool more = true;
  while (more) {
    line.clear();
    while ((c = std::fgetc(stream)) != EOF && c != '\n') line += static_cast<char>(c);
    // A last line without a newline is still processed before the loop ends.
    if (c == EOF) {
      more = false;
      if (line.empty()) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();

    // This test must come before the header test, because a line such as " : Error 5: x" fits both
    // patterns. While an error is open, it is added whole, colon included, to the last error of
    // the chain.
    if (current != nullptr && obRegexpExec(continuation, &match, line.c_str())) {
      errorObject* last = current;
      while (last->next != nullptr) last = last->next;
      obErrAppendText(last, line.c_str());
      continue;
    }
    errorObject* parsed = nullptr;
    if (obRegexpExec(header, &match, line.c_str())) parsed = obErrParseLine(line.c_str());
    if (parsed != nullptr) {
      // A plus line with no open error starts a chain of its own.
      if (line[0] == '+' && current != nullptr) {
        obErrChain(current, parsed);
      } else {
        if (!handOver()) {
          // The callback has stopped the reading before receiving this error, so its only
          // reference is dropped here.
          obErrRelease(parsed);
          return 0;
        }
        current = parsed;
      }
    } else if (!handOver()) {
      return 0;
    }
  }
  // The last error has no later line to close it, so it is handed over here.
  return handOver() ? 1 : 0;
}

// ---------------------------------------------------------------- locations

const char* obLocName(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  std::snprintf(g_location, sizeof g_location, "%s", name);
  return g_location;
}

const char* obLocMessage(const char* name, int line, int number) {
  bool named = name != nullptr && name[0] != '\0';
  if (named && line > 0) {
    std::snprintf(g_location, sizeof g_location, "%s, line %d, message %d", name, line, number);
  } else if (named) {
    std::snprintf(g_location, sizeof g_location, "%s, message %d", name, number);
  } else if (line > 0) {
    std::snprintf(g_location, sizeof g_location, "line %d, message %d", line, number);
  } else {
    std::snprintf(g_location, sizeof g_location, "message %d", number);
  }
  return g_location;
}

// Builds the same wording as RoutineText, but in the shared buffer. obErrCreate duplicates its
// routine argument, so the result can be passed to it directly.
const char* obLocRoutine(const char* routineName) {
  if (routineName == nullptr || routineName[0] == '\0') return nullptr;
  std::snprintf(g_location, sizeof g_location, "in call to routine %s()", routineName);
  return g_location;
}

const char* obLocLine(const char* name, int line) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  if (line > 0) {
    std::snprintf(g_location, sizeof g_location, "%s, line %d", name, line);
  } else {
    std::snprintf(g_location, sizeof g_location, "%s", name);
  }
  return g_location;
}
