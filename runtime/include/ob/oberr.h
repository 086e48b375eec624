#pragma once
// Error objects: a facility (which part of the system speaks), an optional
// routine text, a message number, a severity (OB_SEV_* of ob/obmsg.h) and a
// text, chained to further errors that explain it and shared by reference
// counting. Raising and catching them is in ob/obconsole.h.
//
// Ownership: a new error has one reference. Functions that raise or report
// an error take over the reference they are given; whoever keeps an error
// beyond that calls obErrRetain. A chain owns one reference of each error in
// it: obErrRelease(head) drops one reference of every error of the chain.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "ob/obdefs.h"

struct obMsgCatalogue;

struct errorObject {
  char* facility;      // untracked copy or null
  char* routine;       // untracked copy or null
  char* text;          // untracked copy or null
  errorObject* next;   // next error of the chain
  std::int32_t number;    // message number, 0 when none
  std::int32_t severity;  // OB_SEV_*
  std::int32_t refCount;
};

// Message contexts: where a text goes; each has a long or short style.
enum : int {
  OB_ERRCTX_STDERR = 0,  // long by default
  OB_ERRCTX_STATUS = 1,  // short by default
  OB_ERRCTX_ALERT = 2,   // short by default
  OB_ERRCTX_LOG = 3,     // long by default
};

// Facility whose errors format as their text alone.
#define OB_ERR_USER_FORMATTED "USER_FORMATTED"

errorObject* obErrCreate(const char* routine, const char* facility, int number, int severity,
                         long ignored, const char* text);
errorObject* obErrCreateSimple(const char* facility, int severity, const char* text);
// An error from message `number` of a catalogue, whose text begins with
// "[X]" naming the severity. A malformed message gives an explanatory error
// with the malformed one chained behind it; building never fails outright.
errorObject* obErrBuildVa(const char* routine, obMsgCatalogue* catalogue, int number, va_list args);
errorObject* obErrBuild(const char* routine, obMsgCatalogue* catalogue, int number, ...);

void obErrRetain(errorObject* chain);
void obErrRelease(errorObject* chain);

// Holds one reference of a chain while code that may raise runs, and drops
// it when the holder goes away (a raise unwinding past it included);
// release() hands the reference on.
struct obErrReleaser {
  void operator()(errorObject* chain) const { obErrRelease(chain); }
};
using obErrHolder = std::unique_ptr<errorObject, obErrReleaser>;
// Links b behind the last error of a; returns a (a null: b).
errorObject* obErrChain(errorObject* a, errorObject* b);
// Cuts off and releases the errors before `error`; *head becomes error
// (null when it is not in the chain).
void obErrDropBefore(errorObject** head, errorObject* error);
// text = old text + "\n" + line (or line alone).
void obErrAppendText(errorObject* error, const char* line);

const char* obErrFacility(const errorObject* error);
const char* obErrRoutine(const errorObject* error);
const char* obErrMessageText(const errorObject* error);
int obErrNumber(const errorObject* error);
int obErrSeverity(const errorObject* error);

typedef int (*obErrForEachFn)(errorObject* error, void* a);
typedef int (*obErrForEach2Fn)(errorObject* error, void* a, void* b);
// Walk the chain until the function returns 0 (then 0), else 1.
int obErrForEach(errorObject* chain, obErrForEachFn function, void* a);
int obErrForEach2(errorObject* chain, obErrForEach2Fn function, void* a, void* b);

// The chain as text, in a static buffer valid until its next use:
// long  "facility: Severity N: routine: text"
// short "facility-S-N: routine: text"
// further errors of the chain follow after "\n+".
const char* obErrFormat(errorObject* chain, int longStyle);
// obErrFormat in the style of a message context (OB_ERRCTX_*).
const char* obErrText(errorObject* chain, int context);
const char* obErrText0(errorObject* chain);
char* obErrTextCopy(errorObject* chain, int context);  // untracked copy (free())
// Style of a context: 1 long, 0 short (the preference module changes them).
int obErrContextStyle(int context);
void obErrSetContextStyle(int context, int longStyle);

// Reads one long-style line back into an error; null for fewer than three fields.
errorObject* obErrParseLine(const char* line);
typedef int (*obErrReadLogFn)(errorObject* chain, void* user);
// Reads an error log and hands each chain to the function (which takes over
// its reference). 0 when the function returned 0, else 1.
int obErrReadLog(std::FILE* stream, obErrReadLogFn function, void* user);

// Location texts (one shared static buffer of 512 bytes).
const char* obLocName(const char* name);
const char* obLocMessage(const char* name, int line, int number);
const char* obLocRoutine(const char* routineName);
const char* obLocLine(const char* name, int line);
