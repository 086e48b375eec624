#pragma once
// Exit handlers, fatal handlers, the once-only fatal hook, error reports by
// severity and the library's normal and abnormal ends.
#include <cstdarg>

#include "ob/obdefs.h"

struct errorObject;
struct obMsgCatalogue;

// Handler called at a normal exit. Bit 0 of flags: call with the argument.
typedef void (*obExitFunc)(void* arg);
typedef void (*obExitFuncNoArg)();
struct obExitHandler {
  obExitFuncNoArg function;  // the function, cast back by flags when called
  void* argument;
  int flags;
};

int obOnExitAdd(obExitFunc fn, void* arg);
int obOnExitAddNoArg(obExitFuncNoArg fn);
int obOnExitRemove(obExitFunc fn, void* arg);
int obOnExitRemoveNoArg(obExitFuncNoArg fn);
void obOnExitSetOrder(obExitFunc fn, int order);
void obOnExitSetOrder(obExitFuncNoArg fn, int order);
void obExitRunHandlers();
[[noreturn]] void obExit();

// Fatal handlers run, newest first, before an abnormal end.
typedef void (*obFatalFunc)();
void obFatalHandlerAdd(obFatalFunc fn);
[[noreturn]] void obFatalExit(int status);
[[noreturn]] void obAbnormalExit(int status);

// The fatal hook is called once in the process, before the first fatal
// report or abnormal end. The default does nothing and returns 1.
typedef int (*obFatalHookFunc)();
obFatalHookFunc obFatalHookSet(obFatalHookFunc hook);  // returns the old hook
void obFatalHookRun();                                 // calls it the first time only

// Reports (severities OB_SEV_* of ob/obmsg.h). Severities 4 (Fatal) and 5 (Internal Error) end the process with
// status 3; 6 (Disabled) shows nothing; others print one line.
// Prints the fatal banner and the error, then takes the fatal exit.
[[noreturn]] void obErrFatal(errorObject* err);
void obErrReport(errorObject* err);
void obErrReportNoFatal(errorObject* err);
void obErrRaise(const char* facility, int severity, const char* text);
void obErrReportMsgVa(const char* routine, obMsgCatalogue* catalogue, int number, va_list args);
void obErrReportMsg(const char* routine, obMsgCatalogue* catalogue, int number, ...);
// The same through the report hook (always obErrReport).
void obErrReportHook(errorObject* err);
void obErrRaiseHook(const char* facility, int severity, const char* text);
void obErrReportMsgHook(const char* routine, obMsgCatalogue* catalogue, int number, ...);
