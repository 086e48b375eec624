#pragma once
// The message compiler: turns a message source (a header of "#define" lines
// whose comments hold the texts) into a catalogue file (see obmsg.h).
#include <cstdio>

#include "ob/obdefs.h"

struct obDufsBHandle;

// Report codes of obMsgCompile.
enum : int {
  OB_MSGC_COMPILED = 0,       // message compiled
  OB_MSGC_IGNORED = 1,        // not a message definition
  OB_MSGC_BAD_LITERAL = -1,   // the string literal cannot be read
  OB_MSGC_NO_FILE = -2,       // no source stream or no block file
  OB_MSGC_WRITE = -3,         // writing failed
  OB_MSGC_BAD_FORMAT = -4,    // format conversions cannot be parsed
  OB_MSGC_NO_END = -5,        // comment without closing "*/"
  OB_MSGC_BAD_VERSION = -6,   // message 0 is not a version text
  OB_MSGC_MISSING_ARG = -7,   // an argument position below the highest is unused
  OB_MSGC_DUPLICATE = -8,     // a message number occurs twice
  OB_MSGC_BAD_SEVERITY = -9,  // severity letter not in the list
};

// Called once per reported line; a non-zero result aborts where the code allows it.
typedef int (*obMsgCompileReport)(int code, int line, int number, const char* text, void* user);

// Compiles the source stream into the block file. 0 on success or the
// negative code with which it stopped.
int obMsgCompile(std::FILE* source, obDufsBHandle* target, obMsgCompileReport report, void* user);

// Reads the version text of a message-0 definition (or of a bare literal or
// text); parts that do not parse are -1.
void obMsgParseVersion(const char* text, int* major, int* minor, int* patch);
// Reads the first logical line of the stream, parses it as above and returns
// the line (in a static buffer).
const char* obMsgReadVersion(std::FILE* stream, int* major, int* minor, int* patch);
// The definition line with its version replaced; newly allocated (obMemFree).
char* obMsgVersionLine(const char* line, int major, int minor, int patch);
// "#define <name>_M_VERSION 0 /* "major.minor.patch" */\n"; newly allocated (obMemFree).
char* obMsgVersionDefine(const char* name, int major, int minor, int patch);
