// Preference and option database: declared options, the command line,
// preference files, the usage listing, saving, and the error-reporting
// preferences of database "err".
#include "ob/obpref.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/oberrlog.h"
#include "ob/obexit.h"
#include "ob/obfree.h"
#include "ob/obhash.h"
#include "ob/obmem.h"
#include "ob/obmsg.h"
#include "ob/obpath.h"
#include "ob/obsys.h"
#include "ob/oburl.h"
#include "ob/obwdir.h"
#include "port/path.h"
#include "port/textfile.h"

namespace {

// Limits the database and the option name separately. A longer name in a file or switch is treated
// as not being a preference.
constexpr std::size_t kMaxNamePart = 80;
// Collects the values of file lines that name no database; ApplyPending offers them to each
// declared database.
const char kGlobal[] = "**global**";

obHashTable* registry = nullptr;  // declared databases by lower-cased name
obHashTable* pending = nullptr;   // values read from files, by database name
obHashTable* handlers = nullptr;  // type name -> TypeHandler
obHashTable* readFiles = nullptr; // resolved paths of files read
// Shared by all databases, so ordering by id gives the order of creation across them.
int nextId = 0;

std::string defaultDB;       // lower-cased
bool defaultActive = false;  // a default database is in use
bool programSet = false;     // the default database was chosen (or switched off)

// Hooks called with the addresses of an option's default and current value, so they can change
// both. Either may be null.
struct TypeHandler {
  obPrefTypeHandlerFn initialise;
  obPrefTypeHandlerFn finalise;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The table gets functions to copy and free its keys. Values are left to the destructor given to
// obHashDestroy.
obHashTable* NewStringTable(unsigned slots) {
  return obHashCreate(slots, obHashStrHash, obHashStrEqual, obHashStrCopy, std::free);
}

// Collects the pointers first, so callers can sort them and work outside the table walk. A null
// table gives an empty list.
template <class T>
std::vector<T*> Values(obHashTable* table) {
  std::vector<T*> values;
  if (table == nullptr) return values;
  obHashForEach(
      table,
      [](void* value, void*, void* a, void*) {
        static_cast<std::vector<T*>*>(a)->push_back(static_cast<T*>(value));
        return 1;
      },
      &values, nullptr);
  return values;
}

// Hash order says nothing about declaration, so options are listed by id: as created, or as
// obPrefSortByName rearranged them.
std::vector<obPrefOption*> OptionsById(const obPrefDB* db) {
  std::vector<obPrefOption*> options = Values<obPrefOption>(db->options);
  std::sort(options.begin(), options.end(), [](const obPrefOption* a, const obPrefOption* b) { return a->id < b->id; });
  return options;
}

std::vector<obPrefDB*> DatabasesByName() {
  std::vector<obPrefDB*> dbs = Values<obPrefDB>(registry);
  std::sort(dbs.begin(), dbs.end(), [](const obPrefDB* a, const obPrefDB* b) { return std::strcmp(a->name, b->name) < 0; });
  return dbs;
}

// Compares type pointers. Options of these types take their value from the switch's sign, and
// their file values go through BoolText.
bool IsBoolType(const obTypespec* type) {
  return type == obYesNoVT || type == obOnOffVT || type == obTrueFalseVT;
}

bool IsOwnedStorage(obTypespec* type) { return obTypeStorage(type) == OB_STORE_OWNED; }

void DestroyOption(void* value) {
  obPrefOption* o = static_cast<obPrefOption*>(value);
  if (handlers != nullptr) {
    // The finaliser runs first, while the type and both values are still intact.
    TypeHandler* h = static_cast<TypeHandler*>(obHashLookup(handlers, obTypeName(o->type)));
    if (h != nullptr && h->finalise != nullptr) h->finalise(&o->defaultValue, &o->value);
  }
  // An untouched option shares one pointer between current and default value; without the
  // comparison it would be freed twice.
  if ((o->flags & OB_PREF_OWNED) != 0 && o->value != o->defaultValue) obTypeFree(o->type, o->value);
  if (IsOwnedStorage(o->type)) obTypeFree(o->type, o->defaultValue);
  // Released after the values, because freeing them needs the type.
  obTypespecRelease(o->type);
  std::free(o->key);
  std::free(o->name);
  std::free(o->sourceFile);
  std::free(o->description);
  obMemFlFree(o, sizeof(obPrefOption));
}

// Doesn't take the database out of its table; obPrefDBRelease does that first, and ReleaseAll
// destroys the whole table.
void DestroyDB(obPrefDB* db) {
  obHashDestroy(db->options, DestroyOption);
  std::free(db->name);
  std::free(db->sourceName);
  obMemFlFree(db, sizeof(obPrefDB));
}

void DestroyDBValue(void* value) { DestroyDB(static_cast<obPrefDB*>(value)); }

void ReleaseAll() {
  // The option tables go before handlers, because DestroyOption looks up finalisers there.
  if (registry != nullptr) obHashDestroy(registry, DestroyDBValue);
  if (pending != nullptr) obHashDestroy(pending, DestroyDBValue);
  if (handlers != nullptr) obHashDestroy(handlers, obMemFree);
  // The values are mere markers, so there is nothing to destroy.
  if (readFiles != nullptr) obHashDestroy(readFiles, nullptr);
  // Null pointers tell later calls, such as ReleaseErrDB, that the tables are gone.
  registry = pending = handlers = readFiles = nullptr;
}

void EnsureRegistries() {
  // registry and pending are created together, so one test covers both. The other two tables are
  // made when first needed.
  if (registry != nullptr) return;
  registry = NewStringTable(11);
  pending = NewStringTable(11);
  obOnExitAddNoArg(ReleaseAll);
  obOnExitSetOrder(ReleaseAll, 85);
}

obPrefOption* NewOption(obPrefDB* db, const char* name, obTypespec* type, obValue defaultValue) {
  obPrefOption* o = static_cast<obPrefOption*>(obMemFlAlloc(sizeof(obPrefOption), "obPrefOption"));
  std::memset(o, 0, sizeof *o);
  o->type = obTypespecRetain(type);
  // The lower-cased key serves lookups; the name keeps its spelling for listings and saved files.
  o->key = obStrDup(Lower(name).c_str());
  o->name = obStrDup(name);
  o->message = -1;
  // A default with owned storage is copied, so the caller keeps its own value and the option frees
  // the copy.
  o->defaultValue = IsOwnedStorage(type) ? obTypeCopy(type, defaultValue) : defaultValue;
  // The current value starts as the same pointer as the default, without OB_PREF_OWNED, until
  // ReplaceValue supplies another.
  o->value = o->defaultValue;
  if (handlers != nullptr) {
    TypeHandler* h = static_cast<TypeHandler*>(obHashLookup(handlers, obTypeName(type)));
    if (h != nullptr && h->initialise != nullptr) h->initialise(&o->defaultValue, &o->value);
  }
  o->id = nextId++;
  // Saved lines go without the "|5.0 " prefix until obPrefSetNoVersion turns this flag off.
  o->flags = OB_PREF_NO_VERSION;
  obHashInsert(db->options, o->key, o);
  return o;
}

// A new current value that the option owns.
void ReplaceValue(obPrefOption* o, obValue value) {
  // The old value is freed here, so the new one must be a separate value that the caller hands
  // over, not a pointer into the old one.
  if ((o->flags & OB_PREF_OWNED) != 0 && o->value != o->defaultValue) obTypeFree(o->type, o->value);
  o->value = value;
  o->flags |= OB_PREF_OWNED;
}

void SetSource(obPrefOption* o, const char* file, int line) {
  // The old name is freed before the new one is copied, so file must not point to the option's own
  // sourceFile.
  std::free(o->sourceFile);
  o->sourceFile = file != nullptr ? obStrDup(file) : nullptr;
  o->sourceLine = line;
}

// The description text; *owned tells whether it must go to obMemFree.
const char* DescriptionOf(const obPrefOption* o, char** owned) {
  *owned = nullptr;
  // A catalogue message takes precedence over a stored description and is fetched anew on each
  // call.
  if (o->catalogue != nullptr) {
    *owned = obMsgString(o->catalogue, o->message);
    return *owned;
  }
  return o->description != nullptr ? o->description : "";
}

// The name must already be lower-cased, as the stored keys are. A null database simply finds
// nothing.
obPrefOption* Lookup(obPrefDB* db, const std::string& lowerName) {
  if (db == nullptr) return nullptr;
  return static_cast<obPrefOption*>(obHashLookup(db->options, lowerName.c_str()));
}

obPrefDB* LookupDB(obHashTable* table, const std::string& lowerName) {
  if (table == nullptr) return nullptr;
  return static_cast<obPrefDB*>(obHashLookup(table, lowerName.c_str()));
}

// --- preference file lines ---
struct PrefLine {
  bool version = false;
  std::string db;      // lower-cased; empty for a line without database
  std::string option;  // lower-cased
  std::string value;
  long comment = -1;   // column of the comment's "|", -1 none
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// 1 for a preference line, 0 for any other line; a quoted value without its
// closing quote raises 1503, characters after the closing quote 1504.
int ParseLine(const char* line, PrefLine* out) {
  const char* p = line;
  while (IsBlank(*p)) ++p;
  if (*p == '\0') return 0;
  if (*p == '|') {
    const char* w = p;
    while (*p != '\0' && !IsBlank(*p)) ++p;
    // The exact word "|5.0" introduces a versioned preference. Another word starting with "|"
    // makes the line a comment.
    if (std::string(w, static_cast<std::size_t>(p - w)) != "|5.0") return 0;
    out->version = true;
    while (IsBlank(*p)) ++p;
  }
  const char* n = p;
  while (*p != '\0' && !IsBlank(*p) && *p != '|') ++p;
  std::string name(n, static_cast<std::size_t>(p - n));
  if (name.empty()) return 0;
  // The first dot separates the names: "a.b.c" is option "b.c" of database "a". With a leading
  // dot, as in ".x", the whole word is an option without database.
  std::size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) {
    out->db = Lower(name.substr(0, dot));
    out->option = Lower(name.substr(dot + 1));
  } else {
    out->option = Lower(name);
  }
  if (out->option.empty() || out->option.size() > kMaxNamePart || out->db.size() > kMaxNamePart) return 0;
  while (IsBlank(*p)) ++p;
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') {
      // A backslash is dropped just before a quote or another backslash, so "a\"b" reads as a"b
      // while "c:\tmp" keeps its backslash. OptionLine escapes the same two characters.
      if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
      out->value += *p++;
    }
    if (*p != '"') obSignalPost("", obMsgLibFile(), 1503);
    ++p;
    while (IsBlank(*p)) ++p;
    if (*p != '\0' && *p != '|') obSignalPost("", obMsgLibFile(), 1504);
  } else {
    // An unquoted value ends at "|" and loses its trailing blanks: "err.stdout off  | note" gives
    // "off", with the comment at column 16.
    const char* v = p;
    while (*p != '\0' && *p != '|') ++p;
    const char* e = p;
    while (e > v && IsBlank(e[-1])) --e;
    out->value.assign(v, static_cast<std::size_t>(e - v));
  }
  // Counted from the start of the line, so that obPrefSave can put the comment back in its column.
  if (*p == '|') out->comment = p - line;
  return 1;
}

// Raises the pending error again as 1501 naming the file and line.
[[noreturn]] void RaiseBadValue(const std::string& file, int line) {
  obErrHolder cause(obErrTakePending());  // dropped should building 1501 raise
  std::string routine = file + ", line " + std::to_string(line);
  errorObject* error = obErrBuild(routine.c_str(), obMsgLibFile(), 1501);
  // The original error is chained to the new one, so the reason stays available beside the file
  // and line.
  obErrChain(error, cause.release());
  obSignal(OB_ERRCLASS_ROUTINE, error);
}

// Parses a line; 1501 for a broken quoted value.
int ParseFileLine(const std::string& line, const std::string& file, int number, PrefLine* out) {
  int ok = 0;
  if (obErrCatch(OB_ERRCLASS_ROUTINE, [&] { ok = ParseLine(line.c_str(), out); }) != 0)
    RaiseBadValue(file, number);
  return ok;
}

// The file a preference file name stands for.
std::string ResolveFile(const char* name) {
  // A name with a directory or drive is resolved as given. A bare name gets ".ini" if it has no
  // extension and is then searched for, so "tool" is looked up as "tool.ini".
  std::string n = port::ToSlashes(name);
  bool hasDir = n.find('/') != std::string::npos || (n.size() > 1 && n[1] == ':');
  if (hasDir) return port::ResolvePath(n);
  char ext[OB_PATH_BUF];
  if (obPathSplit(n.c_str(), nullptr, nullptr, nullptr, ext) == OB_FOUND && ext[0] == '\0') n += ".ini";
  char found[OB_PATH_BUF];
  if (obWdirFindFile(n.c_str(), found) == OB_FOUND) return found;
  // A file that was not found keeps its bare name, and opening it then decides whether it can be
  // read.
  return n;
}

// Owns the open file and closes it when it goes out of scope. f is null if opening failed, so
// callers test it before Next.
struct Stream {
  std::FILE* f;
  explicit Stream(const std::string& path) : f(URL_Fopen(path.c_str(), "r")) {}
  ~Stream() {
    if (f != nullptr) URL_Fclose(f);
  }
  // The next line without its line end.
  bool Next(std::string& line) {
    // The text is copied into line, and both line-end characters are removed, so files with either
    // kind of line end read alike.
    char* text = obReadLine(f);
    if (text == nullptr) return false;
    line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }
};

// The text a boolean enumeration is given from a file.
std::string BoolText(obTypespec* type, const std::string& text) {
  // Words of all three boolean types are accepted for each of them and turned into the type's own
  // name: "on" for a yes/no option becomes its names[1]. Other text is left for obTypeParse to
  // judge.
  if (!IsBoolType(type)) return text;
  const obEnumParams* p = static_cast<const obEnumParams*>(type->params);
  std::string lower = Lower(text);
  if (lower == "on" || lower == "yes" || lower == "true" || lower == "1") return p->names[1];
  if (lower == "off" || lower == "no" || lower == "false" || lower == "0") return p->names[0];
  return text;
}

// Applies a pending value to a declared option in pass 1 or 2.
void Apply(obPrefOption* o, const obPrefOption* value, int pass) {
  // Values set by the program or on the command line take precedence over files.
  if ((o->flags & (OB_PREF_BY_PROGRAM | OB_PREF_BY_COMMAND)) != 0) return;
  // A value given for this database takes precedence over one given without database.
  if (pass == 2 && (o->flags & OB_PREF_FROM_DB) != 0) return;
  std::string text = BoolText(o->type, static_cast<const char*>(value->value) ? static_cast<const char*>(value->value) : "");
  // Parsed before the old value is replaced, so a text that raises an error leaves the option as
  // it was.
  obValue parsed = obTypeParse(o->type, text.c_str());
  ReplaceValue(o, parsed);
  if (pass == 1) {
    // An earlier ApplyPending may have set this option from a global line; the specific value now
    // takes its place.
    o->flags = (o->flags | OB_PREF_FROM_DB) & ~OB_PREF_FROM_GLOBAL;
  } else {
    o->flags |= OB_PREF_FROM_GLOBAL;
  }
  SetSource(o, value->sourceFile, value->sourceLine);
}

void ApplyPending() {
  if (pending == nullptr || registry == nullptr) return;
  // Kept outside the lambda so that the code after the catch can name the file and line of the
  // value being applied.
  const obPrefOption* failing = nullptr;
  int caught = obErrCatch(OB_ERRCLASS_ROUTINE, [&] {
    for (obPrefDB* values : Values<obPrefDB>(pending)) {
      // Global values wait for the second pass, when Apply can see which options already have a
      // value of their own.
      if (std::strcmp(values->name, kGlobal) == 0) continue;
      obPrefDB* declared = LookupDB(registry, values->name);
      // Values for undeclared databases or options stay in pending, and a later obPrefInit applies
      // them once they are declared.
      if (declared == nullptr) continue;
      for (obPrefOption* value : OptionsById(values)) {
        obPrefOption* o = Lookup(declared, value->key);
        if (o == nullptr) continue;
        failing = value;
        Apply(o, value, 1);
      }
    }
  });
  if (caught != 0) RaiseBadValue(failing && failing->sourceFile ? failing->sourceFile : "", failing ? failing->sourceLine : 0);
  obPrefDB* global = LookupDB(pending, kGlobal);
  if (global == nullptr) return;
  for (obPrefOption* value : OptionsById(global)) {
    // One global line can set options in several databases: "logging off" reaches err.logging
    // unless a file also has an "err.logging" line.
    for (obPrefDB* declared : DatabasesByName()) {
      obPrefOption* o = Lookup(declared, value->key);
      if (o == nullptr) continue;
      // A value that does not fit one database's option is left out there.
      if (obErrCatch(OB_ERRCLASS_ROUTINE, [&] { Apply(o, value, 2); }) != 0) obErrClearPending();
    }
  }
}

// The command-line switch handler: 1 switch consumed, 2 switch and value, 3 not ours.
int SwitchHandler(const char* arg, const char* next, void*) {
  // The sign is the value of a boolean: "+err.logging" turns it on and "-err.logging" turns it
  // off. For other options the sign doesn't matter.
  bool plus = arg[0] == '+';
  std::string body = arg + 1;
  std::size_t dot = body.find('.');
  std::string dbName, optionName;
  if (dot != std::string::npos && dot > 0) {
    dbName = body.substr(0, dot);
    optionName = body.substr(dot + 1);
    if (dbName.size() > kMaxNamePart) return 3;
  } else {
    // A switch without a dot belongs to the default database: with "tool" as default, "-size 3"
    // sets tool.size.
    if (!defaultActive || defaultDB.empty()) return 3;
    dbName = defaultDB;
    optionName = body;
  }
  if (optionName.empty() || optionName.size() > kMaxNamePart) return 3;
  obPrefOption* o = Lookup(LookupDB(registry, Lower(dbName)), Lower(optionName));
  if (o == nullptr) return 3;
  if (IsBoolType(o->type)) {
    // A boolean uses no following word, so 1 is returned and next stays an argument of its own.
    ReplaceValue(o, obIntValue(plus ? 1 : 0));
    o->flags |= OB_PREF_BY_COMMAND;
    return 1;
  }
  if (next == nullptr) return 3;
  // Parsed before ReplaceValue, so the option keeps its old value if the text raises an error.
  obValue value = obTypeParse(o->type, next);
  ReplaceValue(o, value);
  // Makes Apply and obPrefReadFor leave this option alone when file values come later.
  o->flags |= OB_PREF_BY_COMMAND;
  return 2;
}

// --- saving ---
bool NeedsQuotes(const std::string& text) {
  // Quotes are needed where ParseLine would read something else: "|" starts a comment, a leading
  // quote opens a quoted value, and outer blanks are trimmed. The empty test also protects front
  // and back.
  if (text.empty()) return false;
  return text.find('|') != std::string::npos || text[0] == '"' || IsBlank(text.front()) ||
         IsBlank(text.back());
}

std::string OptionLine(const obPrefDB* db, obPrefOption* o, bool prefix) {
  std::string line = (o->flags & OB_PREF_NO_VERSION) != 0 ? "" : "|5.0 ";
  // Uses the spelling from the first obPrefDBOpen call, not the lower-cased lookup name.
  if (prefix) line += std::string(db->sourceName) + ".";
  line += std::string(o->name) + " ";
  obStrBuf* buf = obStrBufNew(64);
  obTypeFormatBuf(o->type, o->value, buf);
  std::string value = obStrBufText(buf);
  obStrBufFree(buf);
  // A preference is one line: a line break inside a value would end it and
  // make the rest read back as a line of its own (another option's value).
  std::replace(value.begin(), value.end(), '\n', ' ');
  std::replace(value.begin(), value.end(), '\r', ' ');
  // A value that would not read back as written is saved in quotes.
  if (NeedsQuotes(value)) {
    line += '"';
    for (char c : value) {
      // Escapes what ParseLine unescapes: the value a|"b is saved as "a|\"b".
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  } else {
    line += value;
  }
  return line;
}

// The error-reporting settings.
obPrefDB* errDB = nullptr;
// Indexed by severity and valid before obErrPrefInit runs, which then replaces the status, note,
// warning and error entries.
int actions[OB_SEV_DISABLED + 1] = {1, 0, 1, 1, 1, 1, 2};
int keepLogfiles = 0;

void ReleaseErrDB() {
  // At exit the registry may already be gone, and errDB with it. The database is therefore
  // released just while the registry still holds this very pointer.
  if (errDB != nullptr && registry != nullptr && LookupDB(registry, "err") == errDB) obPrefDBRelease(errDB);
  errDB = nullptr;
}

}  // namespace

// --- databases ---
obPrefDB* obPrefDBOpen(obHashTable* table, const char* lowerName, const char* sourceName) {
  obPrefDB* db = static_cast<obPrefDB*>(obHashLookup(table, lowerName));
  // Each open adds a reference that obPrefDBRelease must give back. An existing database keeps its
  // first sourceName.
  if (db != nullptr) {
    ++db->refCount;
    return db;
  }
  db = static_cast<obPrefDB*>(obMemFlAlloc(sizeof(obPrefDB), "obPrefDB"));
  db->name = obStrDup(lowerName);
  db->sourceName = obStrDup(sourceName != nullptr ? sourceName : lowerName);
  db->refCount = 1;
  db->options = NewStringTable(31);
  obHashInsert(table, db->name, db);
  return db;
}

obPrefDB* obPrefDBGet(const char* name) {
  EnsureRegistries();
  std::string source = name != nullptr ? name : "";
  // Names differing just in case share one database; a null name stands for the database with the
  // empty name.
  return obPrefDBOpen(registry, Lower(source).c_str(), source.c_str());
}

void obPrefDBRelease(obPrefDB* db) {
  if (db == nullptr || --db->refCount > 0) return;
  // Removed before destruction, because DestroyDB frees the name used here. The comparison keeps a
  // database of the same name in the registry when db belongs to another table.
  if (registry != nullptr && obHashLookup(registry, db->name) == db) obHashRemove(registry, db->name);
  DestroyDB(db);
}

// --- options ---
obPrefOption* obPrefAdd(obPrefDB* db, const char* name, obTypespec* type, const char* description,
                        obValue defaultValue, int replace) {
  std::string key = Lower(name != nullptr ? name : "");
  obPrefOption* old = Lookup(db, key);
  if (old != nullptr) {
    // A second declaration raises 1502 unless the caller asked to replace.
    if (!replace) obSignalPost(obLocRoutine("obPrefAdd"), obMsgLibFile(), 1502);
    obHashRemove(db->options, key.c_str());
    // Replacing destroys the old option with its current value, so pointers to it become invalid.
    // The new one gets a new id and lists last.
    DestroyOption(old);
  }
  obPrefOption* o = NewOption(db, name != nullptr ? name : "", type, defaultValue);
  o->description = description != nullptr ? obStrDup(description) : nullptr;
  return o;
}

obPrefOption* obPrefAddOnce(obPrefDB* db, const char* name, obTypespec* type,
                            const char* description, obValue defaultValue) {
  return obPrefAdd(db, name, type, description, defaultValue, 0);
}

obPrefOption* obPrefAddReplace(obPrefDB* db, const char* name, obTypespec* type,
                               const char* description, obValue defaultValue) {
  return obPrefAdd(db, name, type, description, defaultValue, 1);
}

obPrefOption* obPrefAddValue(obPrefDB* db, const char* name, obTypespec* type,
                             obMsgCatalogue* catalogue, int message, obValue defaultValue,
                             int replace) {
  obPrefOption* o = obPrefAdd(db, name, type, nullptr, defaultValue, replace);
  // The description was left null, so DescriptionOf takes its text from this message.
  o->catalogue = catalogue;
  o->message = message;
  return o;
}

obPrefOption* obPref(obPrefDB* db, const char* name) {
  std::string key = Lower(name != nullptr ? name : "");
  obPrefOption* o = Lookup(db, key);
  if (o == nullptr) {
    // The error names the option in full, such as "err.colour", or just the option if the database
    // has an empty name.
    std::string full = db != nullptr && db->name[0] != '\0' ? std::string(db->name) + "." + key : key;
    obSignalPost(obLocRoutine("obPref"), obMsgLibFile(), 1500, full.c_str());
  }
  return o;
}

// A value with owned storage still belongs to the option, so the pointer holds until the value is
// replaced or reset. An unknown name raises 1500 in obPref.
obValue obPrefValue(obPrefDB* db, const char* name) { return obPref(db, name)->value; }
obTypespec* obPrefType(obPrefDB* db, const char* name) { return obPref(db, name)->type; }
obValue obPrefDefault(obPrefDB* db, const char* name) { return obPref(db, name)->defaultValue; }
// Returns the flag bit itself, so test it for nonzero. It is also set when the assigned value
// equals the default.
int obPrefIsSet(obPrefDB* db, const char* name) { return obPref(db, name)->flags & OB_PREF_OWNED; }

void obPrefSet(obPrefDB* db, const char* name, obValue value) {
  obPrefOption* o = obPref(db, name);
  // Owned values are copied, so the caller keeps its own.
  ReplaceValue(o, IsOwnedStorage(o->type) ? obTypeCopy(o->type, value) : value);
  // Later file values no longer apply, but a command-line switch can still replace this one.
  o->flags |= OB_PREF_BY_PROGRAM;
  SetSource(o, nullptr, 0);
}

void obPrefReset(obPrefDB* db, const char* name) {
  obPrefOption* o = obPref(db, name);
  // The same pointer test as in DestroyOption: a value shared with the default must survive, since
  // it becomes the current value again.
  if ((o->flags & OB_PREF_OWNED) != 0 && o->value != o->defaultValue) obTypeFree(o->type, o->value);
  o->flags &= ~(OB_PREF_OWNED | OB_PREF_BY_PROGRAM);
  o->value = o->defaultValue;
}

void obPrefSetNoVersion(obPrefDB* db, const char* name, int on) {
  obPrefOption* o = obPref(db, name);
  if (on) o->flags |= OB_PREF_NO_VERSION;
  else o->flags &= ~OB_PREF_NO_VERSION;
}

void obPrefTypeHandlerAdd(obTypespec* type, obPrefTypeHandlerFn initialise,
                          obPrefTypeHandlerFn finalise) {
  EnsureRegistries();
  if (handlers == nullptr) handlers = NewStringTable(7);
  // Handlers are kept by type name, one for each. Adding another replaces and frees the first.
  void* old = obHashRemove(handlers, obTypeName(type));
  if (old != nullptr) obMemFree(old);
  TypeHandler* h = static_cast<TypeHandler*>(obMemMalloc(sizeof(TypeHandler), "TsHandlerT"));
  // Options declared before this call don't get initialise, yet DestroyOption will call finalise
  // on them, so handlers belong before the declarations.
  h->initialise = initialise;
  h->finalise = finalise;
  obHashInsert(handlers, obTypeName(type), h);
}

// --- the default database ---
void obPrefSetProgram(const char* path) {
  // Reduces a path to the default database's name: "/usr/bin/Tool.exe" gives "tool". An empty
  // result leaves no default database.
  std::string p = path != nullptr ? port::ToSlashes(path) : "";
  std::size_t slash = p.rfind('/');
  if (slash != std::string::npos) p.erase(0, slash + 1);
  std::size_t dot = p.rfind('.');
  if (dot != std::string::npos && dot > 0) p.erase(dot);
  if (p.size() > kMaxNamePart) p.resize(kMaxNamePart);
  defaultDB = Lower(p);
  defaultActive = !defaultDB.empty();
  programSet = true;
}

void obPrefSetDefaultDB(const char* name) {
  // Set for a null name too, so obPrefInit and obPrefUsage don't derive a default from argv[0]
  // after it was switched off.
  programSet = true;
  defaultActive = name != nullptr;
  defaultDB = name != nullptr ? Lower(name) : "";
}

const char* obPrefDefaultDB() { return defaultActive ? defaultDB.c_str() : nullptr; }

// --- command line and files ---
int obPrefInit(const char* file, int* argc, char** argv) {
  EnsureRegistries();
  // Comes before the switches, because those without a dot need the default database.
  if (argc != nullptr && argv != nullptr && *argc > 0 && !programSet) obPrefSetProgram(argv[0]);
  // Without declared databases no switch could match, so the walk is skipped. Switches go before
  // file values, so that their flag protects them in Apply.
  if (argc != nullptr && argv != nullptr && *argc > 1 && obHashCount(registry) > 0)
    obArgsWalk(argc, argv, SwitchHandler, nullptr);
  int result = 1;
  if (file != nullptr) result = obPrefReadFile(file);
  // Runs even without a file, because earlier reads may have left values for options declared
  // since.
  ApplyPending();
  return result;
}

int obPrefReadFile(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  EnsureRegistries();
  std::string path = ResolveFile(name);
  Stream in(path);
  if (in.f == nullptr) return 0;
  if (readFiles == nullptr) readFiles = NewStringTable(13);
  // Looked up by resolved path, so a file already read is not parsed again and still counts as
  // success.
  if (obHashLookup(readFiles, path.c_str()) != nullptr) return 1;
  obHashInsert(readFiles, path.c_str(), reinterpret_cast<void*>(1));
  std::string line;
  int number = 0;
  while (in.Next(line)) {
    ++number;
    PrefLine pl;
    if (!ParseFileLine(line, path, number, &pl)) continue;
    std::string dbName = pl.db.empty() ? kGlobal : pl.db;
    // Values wait in pending as plain text, so a file can be read before the options it sets are
    // declared.
    obPrefDB* values = LookupDB(pending, dbName);
    if (values == nullptr) values = obPrefDBOpen(pending, dbName.c_str(), dbName.c_str());
    obPrefOption* o = Lookup(values, pl.option);
    if (o != nullptr) {
      // A repeated option takes the value and position of its last line.
      ReplaceValue(o, obStrDup(pl.value.c_str()));
      o->flags |= OB_PREF_BY_PROGRAM;
    } else {
      o = NewOption(values, pl.option.c_str(), obStringVT, const_cast<char*>(pl.value.c_str()));
    }
    SetSource(o, path.c_str(), number);
  }
  return 1;
}

int obPrefReadFor(obPrefDB* db, const char* file, obPrefLineFn callback, void* user) {
  if (db == nullptr || file == nullptr) return 0;
  // Sets the options of db directly, without pending or readFiles, so the same file can be read
  // again.
  std::string path = ResolveFile(file);
  Stream in(path);
  if (in.f == nullptr) return 0;
  std::string line;
  int number = 0;
  while (in.Next(line)) {
    ++number;
    PrefLine pl;
    obPrefOption* o = nullptr;
    if (ParseFileLine(line, path, number, &pl) && (pl.db.empty() || pl.db == db->name))
      o = Lookup(db, pl.option);
    if (o == nullptr) {
      // The callback gets each line that sets no option of db, including comments and blank lines.
      // Returning 0 stops the reading, but values set so far stay.
      if (callback != nullptr && callback(user, line.c_str()) == 0) return 0;
      continue;
    }
    // A protected option keeps its value, and its line is skipped without a call to the callback.
    if ((o->flags & (OB_PREF_BY_PROGRAM | OB_PREF_BY_COMMAND)) != 0) continue;
    std::string text = BoolText(o->type, pl.value);
    obValue value = nullptr;
    if (obErrCatch(OB_ERRCLASS_ROUTINE, [&] { value = obTypeParse(o->type, text.c_str()); }) != 0)
      RaiseBadValue(path, number);
    ReplaceValue(o, value);
    // Values are set in file order, so a later line wins whether or not it names the database.
    o->flags |= pl.db.empty() ? OB_PREF_FROM_GLOBAL : OB_PREF_FROM_DB;
    SetSource(o, path.c_str(), number);
  }
  return 1;
}

// --- usage listing ---
int obPrefUsage(int argc, char** argv) {
  if (argv == nullptr || argc < 1) return 0;
  if (!programSet) obPrefSetProgram(argv[0]);
  bool asked = false;
  for (int i = 1; i < argc && !asked; ++i)
    asked = argv[i] != nullptr && (std::strcmp(argv[i], "-usage") == 0 || std::strcmp(argv[i], "-?") == 0 ||
                                   std::strcmp(argv[i], "-help") == 0);
  // Returns 0 when no help was asked for, so the caller can carry on; 1 means the listing was
  // printed.
  if (!asked) return 0;
  std::printf("Options for %s\n", argv[0]);
  struct Entry {
    obPrefDB* db;
    obPrefOption* o;
  };
  std::vector<Entry> entries;
  for (obPrefDB* db : DatabasesByName())
    for (obPrefOption* o : OptionsById(db)) entries.push_back({db, o});
  // Merges the databases into one list ordered by id, where name order applied before.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.o->id < b.o->id; });
  for (const Entry& e : entries) {
    char* owned = nullptr;
    std::string description = DescriptionOf(e.o, &owned);
    if (owned != nullptr) obMemFree(owned);
    // A description starting with "~~" hides its option from the listing.
    if (description.compare(0, 2, "~~") == 0) continue;
    // Options of the default database are shown as they can be typed, without prefix.
    std::string name = defaultActive && defaultDB == e.db->name ? e.o->name : std::string(e.db->name) + "." + e.o->name;
    std::string typeText;
    if (IsBoolType(e.o->type)) {
      typeText = std::string("(") + static_cast<const obEnumParams*>(e.o->type->params)->names[0] + ")";
    } else {
      std::string typeName = obTypeName(e.o->type);
      // A type named "size_t" is shown as "<size>".
      if (typeName.size() >= 2 && typeName.compare(typeName.size() - 2, 2, "_t") == 0) typeName.resize(typeName.size() - 2);
      typeText = "<" + typeName + ">";
    }
    obStrBuf* buf = obStrBufNew(64);
    obTypeFormatBuf(e.o->type, e.o->value, buf);
    std::string value = obStrBufText(buf);
    obStrBufFree(buf);
    // A value of more than 70 characters shows its first 26 and "...".
    if (value.size() > 70) value = value.substr(0, 26) + "...";
    char left[256];
    std::snprintf(left, sizeof left, "%s%-25s %s", "-", name.c_str(), typeText.c_str());
    std::printf("%-47s %s\n", left, ("[" + value + "]").c_str());
    // The description, wrapped into lines of at most 58 characters.
    constexpr std::size_t kWidth = 58;
    std::string rest = description;
    while (!rest.empty()) {
      std::size_t cut = rest.find('\n');
      // A line break within the width ends the line there. Otherwise the cut is at the last blank
      // up to position 58, and a longer word runs on to the next blank.
      if (cut == std::string::npos || cut > kWidth) {
        if (rest.size() <= kWidth) {
          cut = std::string::npos;
        } else {
          cut = rest.find_last_of(" \t\n", kWidth);
          if (cut == std::string::npos) cut = rest.find_first_of(" \t\n", kWidth);
        }
      }
      std::string lineText = rest.substr(0, cut);
      // Skips the blank or line break at the cut, so the next line doesn't start with it.
      rest = cut == std::string::npos ? "" : rest.substr(cut + 1);
      std::printf("%20s%s\n", "", lineText.c_str());
    }
  }
  std::fflush(stdout);
  return 1;
}

// --- saving ---
int obPrefSave(obPrefDB* db, const char* file, int withPrefix) {
  if (db == nullptr || file == nullptr) return 0;
  std::string target = port::ToSlashes(file);
  // The old target may be read as the source while the new text is written, so the output takes
  // effect with Commit at the end.
  port::AtomicFile out(target);
  if (!out.IsOpen()) return 0;
  std::string source = target;
  char found[OB_PATH_BUF];
  // If the target doesn't exist yet, a file of that name found by obWdirFindFile supplies the
  // lines to carry over.
  if (obFileAccess(source.c_str(), OB_KIND_FILE) != OB_FOUND && obWdirFindFile(source.c_str(), found) == OB_FOUND)
    source = found;
  std::set<obPrefOption*> written;
  {
    // The inner scope closes the source before Commit. Without a source the loop is skipped, and
    // just the set options are written.
    Stream in(source);
    std::string line;
    while (in.f != nullptr && in.Next(line)) {
      PrefLine pl;
      int ok = 0;
      if (obErrCatch(OB_ERRCLASS_ROUTINE, [&] { ok = ParseLine(line.c_str(), &pl); }) != 0) {
        // A line with a broken quoted value is copied as it stands instead of stopping the save.
        obErrClearPending();
        ok = 0;
      }
      obPrefOption* o = ok && (pl.db.empty() || pl.db == db->name) ? Lookup(db, pl.option) : nullptr;
      if (o == nullptr) {
        // Comments, other databases' lines and unknown options pass through unchanged, so several
        // databases can share a file.
        out.Write(line + "\n");
        continue;
      }
      // A line that named its database keeps the prefix even if withPrefix is 0.
      std::string text = OptionLine(db, o, withPrefix || !pl.db.empty());
      if (pl.comment >= 0) {
        // Puts the comment back in its column: 14 characters of text and a comment at 20 need 6
        // blanks. Longer text pushes the comment to the right.
        if (static_cast<long>(text.size()) < pl.comment) text.append(static_cast<std::size_t>(pl.comment) - text.size(), ' ');
        text += line.substr(static_cast<std::size_t>(pl.comment));
      }
      out.Write(text + "\n");
      written.insert(o);
    }
  }
  // Options the source didn't mention are appended in id order, and just if they were set. Those
  // it did mention were rewritten even when at their default.
  for (obPrefOption* o : OptionsById(db))
    if (written.count(o) == 0 && (o->flags & OB_PREF_OWNED) != 0) out.Write(OptionLine(db, o, withPrefix != 0) + "\n");
  return out.Commit() ? 1 : 0;
}

// --- walking ---
namespace {
void ForEachIn(obPrefDB* db, obPrefForEachFn callback, void* user, bool visibleOnly) {
  // The list holds plain pointers, so the callback must not remove or replace options that are
  // still to come.
  for (obPrefOption* o : OptionsById(db)) {
    char* owned = nullptr;
    const char* description = DescriptionOf(o, &owned);
    int go = 1;
    if (!visibleOnly || std::strncmp(description, "~~", 2) != 0)
      go = callback(user, db, db->sourceName, o->name, description, o->type, o->value, o->defaultValue,
                    o->flags & OB_PREF_OWNED);
    // A catalogue description is freed right after the callback, which must copy it to keep it.
    if (owned != nullptr) obMemFree(owned);
    if (go == 0) return;
  }
}

void ForEach(obPrefDB* db, obPrefForEachFn callback, void* user, bool visibleOnly) {
  if (callback == nullptr) return;
  if (db != nullptr) {
    ForEachIn(db, callback, user, visibleOnly);
    return;
  }
  // A null database stands for all declared ones, visited in name order.
  for (obPrefDB* each : DatabasesByName()) ForEachIn(each, callback, user, visibleOnly);
}
}  // namespace

void obPrefForEach(obPrefDB* db, obPrefForEachFn callback, void* user) { ForEach(db, callback, user, false); }
void obPrefForEachVisible(obPrefDB* db, obPrefForEachFn callback, void* user) { ForEach(db, callback, user, true); }

void obPrefSortByName(obPrefDB* db) {
  if (db == nullptr) return;
  std::vector<obPrefOption*> options = OptionsById(db);
  std::vector<int> ids;
  for (obPrefOption* o : options) ids.push_back(o->id);
  std::sort(options.begin(), options.end(), [](const obPrefOption* a, const obPrefOption* b) { return std::strcmp(a->key, b->key) < 0; });
  // Hands out the same ids in key order: c, a, b with ids 4, 7, 9 become a = 4, b = 7, c = 9. The
  // set of ids doesn't change, so other databases keep their places in the listing.
  for (std::size_t i = 0; i < options.size(); ++i) options[i]->id = ids[i];
}

// --- error-reporting preferences ---
void obErrPrefInit(int* argc, char** argv) {
  static bool done = false;
  if (done) return;
  done = true;
  // Messages go to stderr until the "stdout" preference has been read below.
  obConsoleSetStream(stderr);
  if (argc != nullptr && argv != nullptr && *argc > 0) obErrLogSetProgram(argv[0]);
  errDB = obPrefDBGet("err");
  obOnExitAddNoArg(ReleaseErrDB);
  struct Declaration {
    const char* name;
    obTypespec* type;
    long value;
    int message;
  };
  const Declaration declarations[] = {
      {"action_status", obErrActionVT, 0, 1144}, {"action_note", obErrActionVT, 1, 1145},
      {"action_warning", obErrActionVT, 1, 1146}, {"action_error", obErrActionVT, 1, 1147},
      {"style_stderr", obErrStyleVT, 1, 1148},   {"style_statusLine", obErrStyleVT, 0, 1149},
      {"style_alertBox", obErrStyleVT, 0, 1150}, {"stdout", obOnOffVT, 1, 1151},
      {"logging", obOnOffVT, 1, 1152},           {"keep_logfiles", obUnsignedIntVT, 0, 1153},
  };
  for (const Declaration& d : declarations)
    obPrefAddValue(errDB, d.name, d.type, obMsgLibFile(), d.message, obIntValue(d.value), 0);
  // The options must be declared by now, since switches and pending values can set just declared
  // ones. No file is read here.
  obPrefInit(nullptr, argc, argv);
  // The settings are copied into plain variables and the error modules, so later changes in the
  // database have no effect on them.
  auto value = [](const char* name) { return static_cast<int>(obValueInt(obPrefValue(errDB, name))); };
  actions[OB_SEV_STATUS] = value("action_status");
  actions[OB_SEV_NOTE] = value("action_note");
  actions[OB_SEV_WARNING] = value("action_warning");
  actions[OB_SEV_ERROR] = value("action_error");
  obErrSetContextStyle(OB_ERRCTX_STDERR, value("style_stderr"));
  obErrSetContextStyle(OB_ERRCTX_STATUS, value("style_statusLine"));
  obErrSetContextStyle(OB_ERRCTX_ALERT, value("style_alertBox"));
  obConsoleSetStream(value("stdout") != 0 ? stdout : stderr);
  keepLogfiles = value("keep_logfiles");
  obErrLogEnable(value("logging"));
}

int obErrPrefAction(int severity) {
  // A severity outside the table gets action 1 instead of an access beyond the array.
  if (severity < 0 || severity > OB_SEV_DISABLED) return 1;
  return actions[severity];
}

int obErrPrefKeepLogfiles() { return keepLogfiles; }
