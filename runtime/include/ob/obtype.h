#pragma once
// Typed values. A type record (obTypespec) names a value type and points to a
// class of operations (parse from text, format to text, free, copy). Values
// are held in one word: integers, enumeration indexes and flag bits in the
// word itself (storage kind 0), everything else as a pointer to storage the
// value owns (storage kind 2), freed through the class's free operation.
//
// Every parse also leaves its result in the library-wide last-parsed slot
// (obTypeLastParsed). Parse failures raise error class 2 with messages
// 1400-1420 of the library's catalogue.
#include <cstdint>

#include "ob/obdefs.h"
#include "ob/obstr.h"

struct obTypespec;

// One value word.
typedef void* obValue;
inline obValue obIntValue(long value) { return reinterpret_cast<obValue>(static_cast<std::intptr_t>(value)); }
inline long obValueInt(obValue value) { return static_cast<long>(reinterpret_cast<std::intptr_t>(value)); }

// Receives formatted text; the format operation returns the last result.
typedef int (*obTypeEmitFn)(void* user, const char* text);

typedef obValue (*obTypeParseFn)(const char* text, const void* params);
typedef int (*obTypeFormatFn)(obValue value, const void* params, obTypeEmitFn emit, void* user);
typedef void (*obTypeFreeFn)(obValue value, const void* params);
typedef obValue (*obTypeCopyFn)(obValue value, const void* params);
typedef void (*obTypeDestroyFn)(obTypespec* type);

enum : int { OB_STORE_WORD = 0, OB_STORE_OWNED = 2 };

// The operation table of a class.
struct obTypeClass {
  int storage;              // OB_STORE_WORD or OB_STORE_OWNED
  obTypeParseFn parse;      // obTypeCannotParse for classes without a parser
  obTypeFormatFn format;
  obTypeFreeFn free;
  obTypeCopyFn copy;
  obTypeDestroyFn destroy;  // releases run-time parameters; may be null
};

struct obTypespec {
  const char* name;         // also used in messages
  const obTypeClass* cls;   // null for types without operations
  const void* params;       // class-specific, below
  int refCount;             // 1 for the built-in types, which are never freed
};

// The classes.
extern const obTypeClass obIntegerClass;     // params obIntRange
extern const obTypeClass obInt64Class;       // params obInt64Range
extern const obTypeClass obDoubleClass;      // params obDoubleRange
extern const obTypeClass obStringClass;      // params obStringParams
extern const obTypeClass obFileNameClass;    // params obFileNameParams
extern const obTypeClass obEnumClass;        // params obEnumParams
extern const obTypeClass obFlagsClass;       // params obEnumParams (bit i is name i)
extern const obTypeClass obFunctionsClass;   // params obFunctionsParams
extern const obTypeClass obNamedObjectClass; // params obNamedObjectParams
extern const obTypeClass obTypespecClass;    // params obTypespecParams

struct obIntRange {
  std::int32_t minimum, maximum;
};
struct obInt64Range {
  std::uint32_t minLow, minHigh, maxLow, maxHigh;
};
struct obDoubleRange {
  double minimum, maximum;
};
// A check may change the text in place; false rejects it.
typedef int (*obStringCheckFn)(char* text);
struct obStringParams {
  obStringCheckFn check;
  const char* typeName;
};
struct obFileNameParams {
  obStringCheckFn check;  // gets the expanded name
  const char* typeName;
  int message;            // failure message, or -1 for 1408
};
struct obEnumParams {
  int count;
  const char* const* names;
};
struct obFunctionsParams {
  int (*format)(obValue value, obTypeEmitFn emit, void* user);
  obValue (*copy)(obValue value);
  void (*free)(obValue value);
  obValue (*parse)(const char* text);
};
struct obNamedObjectParams {
  const char* (*name)(obValue value);
  obValue (*copy)(obValue value);  // null: the same word
  void (*free)(obValue value);     // null: nothing
};
struct obTypespecParams {
  const char* (*name)(const obTypespec* type);
  void (*retain)(obTypespec* type);
  void (*release)(obTypespec* type);
};

// The built-in value types.
extern obTypespec* const obTypespecVT;
extern obTypespec* const obPositiveIntVT;   // 1 .. 2147483647
extern obTypespec* const obUnsignedIntVT;   // 0 .. 2147483647
extern obTypespec* const obIntVT;           // -2147483647 .. 2147483647
extern obTypespec* const obCharVT;          // 0 .. 1023
extern obTypespec* const obInt64VT;
extern obTypespec* const obPositiveFloatVT;
extern obTypespec* const obFloatVT;
extern obTypespec* const obStringVT;
extern obTypespec* const obStringUpperVT;
extern obTypespec* const obStringLowerVT;
extern obTypespec* const obStringRestOfLineVT;
extern obTypespec* const obStringRestOfLine1VT;
extern obTypespec* const obStringConstVT;
extern obTypespec* const obStringNotEmptyVT;
extern obTypespec* const obFileNameVT;
extern obTypespec* const obFileReadVT;
extern obTypespec* const obFileWriteVT;
extern obTypespec* const obFileReadWriteVT;
extern obTypespec* const obDirVT;
extern obTypespec* const obDirWriteVT;
extern obTypespec* const obYesNoVT;         // "No", "Yes"
extern obTypespec* const obOnOffVT;         // "Off", "On"
extern obTypespec* const obTrueFalseVT;     // "False", "True"
extern obTypespec* const obErrSevVT;        // severities 0-6
extern obTypespec* const obErrCntxVT;       // "Stderr", "StatusLine", "AlertBox", "LogFile"
extern obTypespec* const obErrStyleVT;      // "terse", "verbose"
extern obTypespec* const obErrActionVT;     // "statusLine", "alertBox", "disabled"
extern obTypespec* const obStrArrayVT;
extern obTypespec* const obByteBlockVT;
extern obTypespec* const obErrVT;           // error objects
extern obTypespec* const ovDlcVT;           // loaded shared objects
extern obTypespec* const obPrefVT;          // preference options (ob/obpref.h)
extern obTypespec* const obVoidVT;
extern obTypespec* const obCallbackVT;
extern obTypespec* const obAnyVT;

// The last-parsed slot.
obValue obTypeLastParsed();
void obTypeSetLastParsed(obValue value);
// The parse entry of classes that cannot parse: clears the slot, returns null.
obValue obTypeCannotParse(const char* text, const void* params);

// Operations through the class table. A type without a class parses to
// null, formats nothing, and neither copies nor frees.
obValue obTypeParse(obTypespec* type, const char* text);
int obTypeFormat(obTypespec* type, obValue value, obTypeEmitFn emit, void* user);
// Appends the formatted value to a string buffer.
void obTypeFormatBuf(obTypespec* type, obValue value, obStrBuf* buf);
void obTypeFree(obTypespec* type, obValue value);
obValue obTypeCopy(obTypespec* type, obValue value);
int obTypeStorage(obTypespec* type);
int obTypeCanParse(obTypespec* type);
const char* obTypeName(const obTypespec* type);

// A new enumeration type (reference count 1) that takes over its name and
// names (plain strings, free()) and the array of names (tracked, obMemFree).
obTypespec* obTsEnumNew(char* name, char** names, int count);
obTypespec* obTypespecRetain(obTypespec* type);
void obTypespecRelease(obTypespec* type);

typedef obValue (*obTypeConvertFn)(obTypespec* from, obTypespec* to, obValue value);
void obTypeConverterAdd(obTypeConvertFn function, obTypespec* from, obTypespec* to);
// Converts a value; the result is left in the last-parsed slot and returned.
obValue obTypeConvert(obTypespec* from, obTypespec* to, obValue value);
// 1 when the value survives formatting and parsing back, else 0.
int obTypeValueCheck(obTypespec* type, obValue* value);

// 64-bit integers and doubles as owned values.
struct obInt64T {
  std::uint32_t low;
  std::uint32_t high;
};
obInt64T* obInt64New(std::uint32_t low, std::uint32_t high);
std::int64_t obInt64Get(const obInt64T* value);
double* obDoubleNew(double value);
obValue obInt64Parse(const char* text, const void* range);
obValue obIntParse(const char* text, const void* range);
obValue obDoubleParse(const char* text, const void* range);

// String arrays: null-terminated arrays of plain strings.
typedef char** obStrArray;
obStrArray obStrArrayCopy(obStrArray array);
void obStrArrayFree(obStrArray array);
// Words separated by blanks, tabs and newlines; "..." keeps blanks, a
// backslash takes a following '"' or '\' literally.
obStrArray obStrArraySplit(const char* text);
int obStrArrayFormat(obStrArray array, obTypeEmitFn emit, void* user);
int obStrArrayCount(obStrArray array);

// Shared byte blocks.
struct obByteBlockID {
  unsigned char* data;
  std::size_t length;
  int refCount;
};
obByteBlockID* obByteBlockNew(const void* data, std::size_t length);
obByteBlockID* obByteBlockRetain(obByteBlockID* block);
void obByteBlockRelease(obByteBlockID* block);
const unsigned char* obByteBlockData(const obByteBlockID* block);
std::size_t obByteBlockLength(const obByteBlockID* block);
