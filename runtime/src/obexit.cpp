// Exit handlers, fatal handlers, error reports and the library's exits.
#include "ob/obexit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/oberrlog.h"
#include "ob/obhash.h"
#include "ob/oblist.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"

namespace {

// Exit-handler registration: checked on first use and left off; while off,
// registrations record nothing.
bool registrationChecked = false;
bool registrationOn = false;

bool registering() {
  if (!registrationChecked) {
    registrationChecked = true;
    registrationOn = false;
  }
  return registrationOn;
}

obHashTable* handlerTable = nullptr;  // obExitHandler -> 1
obHashTable* orderTable = nullptr;    // function address -> ordering number

// Uses the two fields handlerEqual compares and leaves out flags, so equal handlers get equal
// hashes. Adding flags here would make removeHandler, which passes 0, miss handlers stored with 1.
unsigned handlerHash(const void* key) {
  const obExitHandler* h = static_cast<const obExitHandler*>(key);
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(h->function) +
                               reinterpret_cast<std::uintptr_t>(h->argument));
}

// One function with two different arguments makes two handlers; the same pair given twice is one.
int handlerEqual(const void* a, const void* b) {
  const obExitHandler* x = static_cast<const obExitHandler*>(a);
  const obExitHandler* y = static_cast<const obExitHandler*>(b);
  return x->function == y->function && x->argument == y->argument;
}

// The key passed in is a local of addHandler, so the table needs a heap copy; obMemFree, given at
// creation, releases it.
void* handlerCopy(const void* key) {
  obExitHandler* h = static_cast<obExitHandler*>(obMemMalloc(sizeof(obExitHandler), "obExitHandler"));
  *h = *static_cast<const obExitHandler*>(key);
  return h;
}

// Keys of the order table: a tracked copy of the function pointer.
unsigned orderHash(const void* key) {
  return static_cast<unsigned>(
      reinterpret_cast<std::uintptr_t>(*static_cast<const obExitFuncNoArg*>(key)));
}

int orderEqual(const void* a, const void* b) {
  return *static_cast<const obExitFuncNoArg*>(a) == *static_cast<const obExitFuncNoArg*>(b);
}

void* orderCopy(const void* key) {
  obExitFuncNoArg* k =
      static_cast<obExitFuncNoArg*>(obMemMalloc(sizeof(obExitFuncNoArg), "obOnExitSetOrder"));
  *k = *static_cast<const obExitFuncNoArg*>(key);
  return k;
}

// Returns 0 while registration is off, otherwise what obHashInsert reports. The table is created
// by the first handler that is recorded.
int addHandler(obExitFuncNoArg fn, void* arg, int flags) {
  if (!registering()) return 0;
  if (handlerTable == nullptr) {
    handlerTable = obHashCreate(401, handlerHash, handlerEqual, handlerCopy, obMemFree);
    obHashSetDynamic(handlerTable, 2.0, 2.0);
  }
  obExitHandler key{fn, arg, flags};
  return static_cast<int>(reinterpret_cast<std::intptr_t>(
      obHashInsert(handlerTable, &key, reinterpret_cast<void*>(std::intptr_t(1)))));
}

int removeHandler(obExitFuncNoArg fn, void* arg) {
  if (!registering() || handlerTable == nullptr) return 0;
  obExitHandler key{fn, arg, 0};
  return static_cast<int>(reinterpret_cast<std::intptr_t>(obHashRemove(handlerTable, &key)));
}

// Does not ask registering(), so orders are kept even while handlers are not. The number itself is
// stored in the value pointer, and the null default reads back as 0 for functions without an
// order.
void setOrder(obExitFuncNoArg fn, int order) {
  if (orderTable == nullptr) {
    orderTable = obHashCreate(29, orderHash, orderEqual, orderCopy, obMemFree);
    obHashSetDefault(orderTable, nullptr);
  }
  obHashInsert(orderTable, &fn, reinterpret_cast<void*>(static_cast<std::intptr_t>(order)));
}

// Run-list record of obExitRunHandlers.
struct RunRecord {
  RunRecord* next;
  obExitHandler* handler;
  int order;
};

int collectHandler(void* value, void* key, void* a, void* b) {
  (void)value;
  (void)b;
  obExitHandler* h = static_cast<obExitHandler*>(key);
  RunRecord* r = static_cast<RunRecord*>(obMemMalloc(sizeof(RunRecord), "ExitHandlerList"));
  // Points at the key inside handlerTable, not at a copy, so the table must outlive the run list.
  r->handler = h;
  r->order = orderTable != nullptr
                 ? static_cast<int>(reinterpret_cast<std::intptr_t>(obHashLookup(orderTable, &h->function)))
                 : 0;
  obListPush(r, static_cast<void**>(a), nullptr);
  return 1;
}

// Smaller orders run first: 90, 0 and -5 come out as -5, 0, 90. Comparing rather than subtracting
// keeps far-apart values from overflowing.
int compareRuns(const void* a, const void* b) {
  int x = static_cast<const RunRecord*>(a)->order;
  int y = static_cast<const RunRecord*>(b)->order;
  return x < y ? -1 : x > y ? 1 : 0;
}

struct FatalRecord {
  FatalRecord* next;
  obFatalFunc function;
};

FatalRecord* fatalHandlers = nullptr;
bool fatalRunning = false;

int defaultFatalHook() { return 1; }
obFatalHookFunc fatalHook = defaultFatalHook;
bool fatalHookCalled = false;

bool inChain(errorObject* chain, errorObject* e) {
  for (errorObject* p = chain; p != nullptr; p = p->next)
    if (p == e) return true;
  return false;
}

// Takes over the caller's reference to err and gives it up at the end; the caller must not use err
// afterwards unless it holds another reference.
void report(errorObject* err, bool fatalPath) {
  if (err == nullptr) return;
  // Clears the pending slot either way. A separate pending error is joined to err; one that is err
  // itself, or already in its chain, must not be linked twice, which would make the chain loop.
  if (errorObject* pending = obErrPending()) {
    if (pending != err && !inChain(err, pending)) {
      obErrChain(err, obErrTakePending());  // the chain takes over its reference
    } else {
      obErrTakePending();  // the reference is the one handed to us
    }
  }
  // Logged before the fatal test, because obErrFatal ends the process and nothing after it would
  // run.
  obErrLog(err);
  int severity = err->severity;
  if (fatalPath && (severity == OB_SEV_FATAL || severity == OB_SEV_INTERNAL)) obErrFatal(err);
  // A disabled error has been offered to the log by now but is kept off the console.
  if (severity != OB_SEV_DISABLED) obConsolePrintf("%s\n", obErrText(err, OB_ERRCTX_STDERR));
  obErrRelease(err);
}

}  // namespace

int obNoOp() { return 0; }

// ---- exit handlers ----

int obOnExitAdd(obExitFunc fn, void* arg) {
  // Flag 1 records that the function takes an argument; the run loop casts it back to obExitFunc
  // before the call, since calling through the wrong type is undefined.
  return addHandler(reinterpret_cast<obExitFuncNoArg>(fn), arg, 1);
}

int obOnExitAddNoArg(obExitFuncNoArg fn) { return addHandler(fn, nullptr, 0); }

int obOnExitRemove(obExitFunc fn, void* arg) {
  return removeHandler(reinterpret_cast<obExitFuncNoArg>(fn), arg);
}

int obOnExitRemoveNoArg(obExitFuncNoArg fn) { return removeHandler(fn, nullptr); }

void obOnExitSetOrder(obExitFunc fn, int order) {
  setOrder(reinterpret_cast<obExitFuncNoArg>(fn), order);
}

void obOnExitSetOrder(obExitFuncNoArg fn, int order) { setOrder(fn, order); }

void obExitRunHandlers() {
  obOnExitSetOrder(obMemFree, 90);  // handlers that free memory run late
  if (handlerTable != nullptr) {
    void* runs = nullptr;
    obHashForEach(handlerTable, collectHandler, &runs, nullptr);
    runs = obListSort(runs, compareRuns);
    while (runs != nullptr) {
      RunRecord* r = static_cast<RunRecord*>(runs);
      // Step on before the call, as the record is freed at the end of this pass.
      runs = r->next;
      if (r->handler->flags & 1)
        reinterpret_cast<obExitFunc>(r->handler->function)(r->handler->argument);
      else
        r->handler->function();
      obMemFree(r);
    }
    // Comes after the loop because the run records point at keys the table owns.
    obHashDestroy(handlerTable, nullptr);
    handlerTable = nullptr;
  }
  if (orderTable != nullptr) {
    obHashDestroy(orderTable, nullptr);
    orderTable = nullptr;
  }
}

void obExit() {
  // Handlers come first, so memory they free is already given back when the memory calls below
  // look at it.
  obExitRunHandlers();
  obDlistPoolRelease();
  obMemReportStdout();
  obMemUnfreedStrings();
  obMemCheckAll();
  std::fflush(stdout);
  std::exit(0);
}

// ---- fatal end ----

void obFatalHandlerAdd(obFatalFunc fn) {
  // Added at the front: handlers A then B run as B, A. Duplicates are not filtered, so a function
  // added twice runs twice.
  FatalRecord* r = static_cast<FatalRecord*>(obMemMalloc(sizeof(FatalRecord), "Fatal Handler"));
  r->function = fn;
  r->next = fatalHandlers;
  fatalHandlers = r;
}

// Returns the previous hook so that a caller can put it back. Null selects the default, which
// keeps fatalHook callable without a test.
obFatalHookFunc obFatalHookSet(obFatalHookFunc hook) {
  obFatalHookFunc old = fatalHook;
  fatalHook = hook != nullptr ? hook : defaultFatalHook;
  return old;
}

void obFatalHookRun() {
  if (fatalHookCalled) return;
  // Set before the call, so a fatal error raised inside the hook does not enter it again.
  fatalHookCalled = true;
  fatalHook();
}

// Runs the hook, then the fatal handlers, then ends with status 3 whatever was passed in. The exit
// handlers of obExitRunHandlers are not part of this path.
void obFatalExit(int status) {
  (void)status;
  obFatalHookRun();
  // A fatal end from inside a fatal handler goes straight to the end
  // instead of running the handlers again.
  if (!fatalRunning) {
    fatalRunning = true;
    for (FatalRecord* r = fatalHandlers; r != nullptr; r = r->next) r->function();
  }
  obAbnormalExit(3);
}

void obAbnormalExit(int status) {
  // Flushed first so that earlier output appears ahead of the message when both streams go to the
  // same place.
  std::fflush(stdout);
  std::fputs("Abnormal program termination\n", stderr);
  std::fflush(stderr);
  std::exit(status);
}

// ---- error reports ----

void obErrFatal(errorObject* err) {
  obConsolePrintf("\n*** Fatal error encountered ***\n%s\n", obErrText(err, OB_ERRCTX_STDERR));
  obFatalExit(3);
}

void obErrReport(errorObject* err) { report(err, true); }

// Logs and prints like obErrReport but returns even for fatal and internal severities.
void obErrReportNoFatal(errorObject* err) { report(err, false); }

void obErrRaise(const char* facility, int severity, const char* text) {
  obErrReport(obErrCreate(nullptr, facility, 0, severity, 0, text));
}

// Leaves va_end to the caller that started the list.
void obErrReportMsgVa(const char* routine, obMsgCatalogue* catalogue, int number, va_list args) {
  obErrReport(obErrBuildVa(routine, catalogue, number, args));
}

void obErrReportMsg(const char* routine, obMsgCatalogue* catalogue, int number, ...) {
  va_list args;
  va_start(args, number);
  obErrReportMsgVa(routine, catalogue, number, args);
  va_end(args);
}

void obErrReportHook(errorObject* err) { obErrReport(err); }

void obErrRaiseHook(const char* facility, int severity, const char* text) {
  obErrRaise(facility, severity, text);
}

void obErrReportMsgHook(const char* routine, obMsgCatalogue* catalogue, int number, ...) {
  // Variable arguments cannot be handed on to obErrReportMsg, so the list is started here and
  // passed to the Va form.
  va_list args;
  va_start(args, number);
  obErrReportMsgVa(routine, catalogue, number, args);
  va_end(args);
}
