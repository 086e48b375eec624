#pragma once
// Message catalogues: the library keeps its texts out of the code. Every
// message is a number in a catalogue file (name.obm, a block file written by
// the message compiler) that is looked up on demand.
#include <cstdarg>
#include <cstdint>

#include "ob/obdefs.h"

struct obDufsBHandle;

// Byte-order mark in slot 0 of a catalogue header.
constexpr int32_t OB_MSG_MAGIC = 0x00010203;
// Integers in a catalogue header.
constexpr int OB_MSG_HEADER_SLOTS = 15;
// Most index entries a catalogue may have.
constexpr int32_t OB_MSG_MAX_ENTRIES = 200000;
// Extension of catalogue files.
#define OB_MSG_EXTENSION "obm"

// Header slots.
enum : int {
  OB_MSGHDR_MAGIC = 0,
  OB_MSGHDR_MAJOR = 1,
  OB_MSGHDR_MINOR = 2,
  OB_MSGHDR_PATCH = 3,
  OB_MSGHDR_INDEX = 4,
  OB_MSGHDR_VERSION = 5,
  OB_MSGHDR_IDENTITY = 6,
  OB_MSGHDR_COMPAT = 7,
};

// Message severities; a text from which an error object is built begins
// with "[", the severity letter and "]".
enum : int {
  OB_SEV_ERROR = 0,     // "Error", E
  OB_SEV_STATUS = 1,    // "Status", S
  OB_SEV_NOTE = 2,      // "Note", I
  OB_SEV_WARNING = 3,   // "Warning", W
  OB_SEV_FATAL = 4,     // "Fatal", F
  OB_SEV_INTERNAL = 5,  // "Internal Error", Z
  OB_SEV_DISABLED = 6,  // "Disabled", D
};

// One index entry: message number, offset of its text, text length with NUL.
struct obMsgIndexEntry {
  int32_t number;
  int32_t offset;
  int32_t length;
};

// A loaded catalogue.
struct obMsgFile {
  obDufsBHandle* file;       // open for reading for the catalogue's lifetime
  char* path;                // full path of the file as found
  int32_t longest;           // longest text length of all entries
  int32_t count;             // entry count
  obMsgIndexEntry* index;    // sorted by number
  int32_t header[OB_MSG_HEADER_SLOTS];
};

// An open catalogue, shared by all openers of the same name.
struct obMsgCatalogue {
  obMsgCatalogue* next;
  obMsgCatalogue* prev;
  obMsgFile* file;
  char* name;          // as passed to obMsgFileOpen
  char* identity;      // as passed by the first opener (each may be null)
  char* compat;
  char* minVersion;
  char* maxVersion;
  int refCount;
};

// Receives a text; its result becomes the lookup's result.
typedef int (*obMsgCallback)(void* user, const char* text);

// Opens the catalogue `name` (no extension) or shares the one already open
// under that name. identity, compat, minVersion ("major.minor.patch") and
// maxVersion are optional. Raises on failure.
obMsgCatalogue* obMsgFileOpen(const char* name, const char* identity, const char* compat,
                              const char* minVersion, const char* maxVersion);
// Drops one reference; at zero the catalogue is closed and its cached texts dropped.
void obMsgFileClose(obMsgCatalogue* catalogue);
void obMsgFileCloseAll();
// The name under which the catalogue was opened.
const char* obMsgGetFilename(obMsgCatalogue* catalogue);

// Hands the stored, unformatted text of message `number` to the callback and
// returns the callback's result.
int obMsgText(obMsgCatalogue* catalogue, int number, obMsgCallback callback, void* user);
// Formats the text with the arguments and hands it to the callback.
int obMsgGenerateVa(obMsgCatalogue* catalogue, int number, obMsgCallback callback, void* user,
                    va_list args);
int obMsgGenerate(obMsgCatalogue* catalogue, int number, obMsgCallback callback, void* user,
                  ...);
// The formatted text, newly allocated (free with obMemFree); on failure
// "*** internal message file error; message #N".
char* obMsgString(obMsgCatalogue* catalogue, int number, ...);
// The formatted text in a static buffer that the next call overwrites.
const char* obMsgStaticVa(obMsgCatalogue* catalogue, int number, va_list args);
const char* obMsgStatic(obMsgCatalogue* catalogue, int number, ...);
// Copies the formatted text into buffer (cut to size - 1, NUL-terminated);
// 1 when it was cut, else 0.
int obMsgToBuffer(obMsgCatalogue* catalogue, int number, char* buffer, int size, ...);
// The library's own catalogue "oblib", opened on first use.
obMsgCatalogue* obMsgLibFile();

// The text used when a message cannot be read.
#define OB_MSG_INTERNAL_ERROR "*** internal message file error; message #"

// Severity names and letters.
const char* obErrSevName(int code);
int obErrSevFromName(const char* name);
char obErrSevLetter(int code);
int obErrSevFromLetter(int letter);
