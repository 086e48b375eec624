#pragma once
// Preference and option database. Programs declare typed options in named
// databases; values come from the program, from the command line
// ("-db.option value", "+db.option" / "-db.option" for booleans; options of
// the default database without "db.") and from preference files (lines of
// "db.option value | comment"). Precedence: program > command line > file
// value with database name > file value without database name > default.
#include "ob/obdefs.h"
#include "ob/obtype.h"

struct obHashTable;
struct obMsgCatalogue;

struct obPrefDB {
  char* name;          // lower-cased; the registry key and the switch prefix
  char* sourceName;    // as the caller gave it
  int refCount;
  obHashTable* options;  // lower-cased option name -> obPrefOption*
};

// Flag bits of an option.
enum : int {
  OB_PREF_OWNED = 1,         // the current value is the option's own
  OB_PREF_BY_PROGRAM = 2,    // set by the program
  OB_PREF_BY_COMMAND = 4,    // set from the command line
  OB_PREF_FROM_GLOBAL = 8,   // set from a file line without database name
  OB_PREF_FROM_DB = 16,      // set from a file line with this database's name
  OB_PREF_NO_VERSION = 32,   // written to files without the "|5.0" marker
};

struct obPrefOption {
  obTypespec* type;            // one reference
  char* key;                   // lower-cased name
  char* name;                  // as declared
  obMsgCatalogue* catalogue;   // description catalogue, or null
  char* sourceFile;            // preference file of the current value, or null
  char* description;           // the description when catalogue is null
  int message;                 // the description's number in catalogue
  int sourceLine;
  int id;                      // listing order
  obValue defaultValue;
  obValue value;
  int flags;
};

// Databases.
obPrefDB* obPrefDBGet(const char* name);
obPrefDB* obPrefDBOpen(obHashTable* registry, const char* lowerName, const char* sourceName);
void obPrefDBRelease(obPrefDB* db);

// Declaring options. Without replace a second declaration of a name raises
// 1502; with replace the old option is destroyed. The default of a type of
// owned storage is copied.
obPrefOption* obPrefAdd(obPrefDB* db, const char* name, obTypespec* type, const char* description,
                        obValue defaultValue, int replace);
obPrefOption* obPrefAddOnce(obPrefDB* db, const char* name, obTypespec* type,
                            const char* description, obValue defaultValue);
obPrefOption* obPrefAddReplace(obPrefDB* db, const char* name, obTypespec* type,
                               const char* description, obValue defaultValue);
obPrefOption* obPrefAddValue(obPrefDB* db, const char* name, obTypespec* type,
                             obMsgCatalogue* catalogue, int message, obValue defaultValue,
                             int replace);

// Lookup (unknown names raise 1500) and values.
obPrefOption* obPref(obPrefDB* db, const char* name);
obValue obPrefValue(obPrefDB* db, const char* name);
obTypespec* obPrefType(obPrefDB* db, const char* name);
obValue obPrefDefault(obPrefDB* db, const char* name);
int obPrefIsSet(obPrefDB* db, const char* name);
void obPrefSet(obPrefDB* db, const char* name, obValue value);
void obPrefReset(obPrefDB* db, const char* name);
void obPrefSetNoVersion(obPrefDB* db, const char* name, int on);

// Handlers run when an option of the type is created and destroyed.
typedef void (*obPrefTypeHandlerFn)(obValue* defaultValue, obValue* value);
void obPrefTypeHandlerAdd(obTypespec* type, obPrefTypeHandlerFn initialise,
                          obPrefTypeHandlerFn finalise);

// The default database: the program's base name, or set explicitly; null
// switches it off.
void obPrefSetProgram(const char* path);
void obPrefSetDefaultDB(const char* name);
const char* obPrefDefaultDB();

// Applies the command line (consumed switches move behind the new argc),
// reads the file (may be null) and applies the values read from files.
// 0 when the file cannot be read, else 1.
int obPrefInit(const char* file, int* argc, char** argv);
int obPrefReadFile(const char* name);
// Reads a file's values of this database directly; every other line goes to
// callback(user, line), whose 0 stops the reading with 0. 0 as well when the
// file cannot be opened.
typedef int (*obPrefLineFn)(void* user, const char* line);
int obPrefReadFor(obPrefDB* db, const char* file, obPrefLineFn callback, void* user);

// Prints "Options for <program>" and every visible option when argv holds
// "-usage", "-?" or "-help"; 1 then, else 0.
int obPrefUsage(int argc, char** argv);
// Writes the database's values into the file (replaced through a temporary
// file). 0 when the temporary file cannot be made.
int obPrefSave(obPrefDB* db, const char* file, int withPrefix);

typedef int (*obPrefForEachFn)(void* user, obPrefDB* db, const char* dbName, const char* name,
                               const char* description, obTypespec* type, obValue value,
                               obValue defaultValue, int owned);
void obPrefForEach(obPrefDB* db, obPrefForEachFn callback, void* user);
// Skips options whose description begins with "~~".
void obPrefForEachVisible(obPrefDB* db, obPrefForEachFn callback, void* user);
void obPrefSortByName(obPrefDB* db);

// The error-reporting preferences (database "err"); runs once.
void obErrPrefInit(int* argc, char** argv);
// What the error reporting does with a severity (index of obErrActionVT:
// 0 statusLine, 1 alertBox, 2 disabled), as the "err" options set it.
int obErrPrefAction(int severity);
// Earlier error log files to keep ("err.keep_logfiles").
int obErrPrefKeepLogfiles();
