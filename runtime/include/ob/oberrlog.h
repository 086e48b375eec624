#pragma once
// The error log: every reported error is appended to <program>.err in
// OB_LOGDIR (else the current folder), but only when KRN_CREATE_ZQ731_ERR
// is "1". Each process starts the file afresh.
#include "ob/obdefs.h"

struct errorObject;

// Message number of the log's own warnings (never written to the log).
constexpr int OB_ERRLOG_MSG = 1120;

// The program name from which the file name is made (kept, not copied).
void obErrLogSetProgram(const char* program);
// Switches the log on (non-zero) or off.
void obErrLogEnable(int on);
int obErrLogIsOn();
// Makes the file name and opens the log; the result of canonicalising the
// name, or non-zero when the environment does not ask for a log.
int obErrLogOpen();
void obErrLogClose();
// Appends the chain's text in the log-file style.
void obErrLog(errorObject* chain);
