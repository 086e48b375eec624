#pragma once
// Attributes of the design database as verinet reads them, the UID manager
// of the open snapshot, the special properties of project mode, and small
// text and ordering helpers that the extraction and the HDL writer share.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>

#include "verinet/signal_name.h"

// --- UID manager of the open snapshot -----------------------------------------

// Takes the snapshot's UID manager for the run (the result is not tested).
void InitUIDManager(const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot);
// A copy of the run's UID manager (invalid before InitUIDManager).
Kelmar::IUIDManager GetUIDManager();

// --- Special properties (device-file parameters of project mode) -------------

// RANGE, PLDFILE, PCLFILE, MEMFILE, in this order.
const std::vector<std::string>& GetDeviceParameterKeys();
// One of the four keys, compared exactly.
bool IsSpecialProperty(const std::string& name);
// RANGE gives DefaultRange, the three file keys NONE; any other name "".
const std::string& GetMappedString(const std::string& name);

// --- Components and blocks ---------------------------------------------------------

// The attribute `name` of any kind: true when the database has it, `value`
// then holding its text.
bool ComponentHasAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, const Kelmar::String& name,
                           Kelmar::String& value);

// The value of the attribute, else of "$$NotCommonProperty_" + name, else "".
// An attribute that exists with an empty value gives "".
std::string GetCompAttribute(const Kelmar::ContainerT<Kelmar::IComp>& component, const Kelmar::String& name);
// GetCompAttribute, and when that is empty, of the name in upper case.
std::string GetCompAttributeAnyCase(const Kelmar::ContainerT<Kelmar::IComp>& component, std::string_view name);

// The attribute lists in database order, keeping of each name (names
// starting with "$$" taken after their first '_') only the attributes of
// the greatest kind.
std::vector<Kelmar::Attribute> GetCompAttributes(const Kelmar::ContainerT<Kelmar::IComp>& component);
std::vector<Kelmar::Attribute> GetBlockAttributes(const Kelmar::ContainerT<Kelmar::IBlock>& block);
// The attributes GetCompAttributes keeps, as views of the design's text
// (valid while the design is open), into `views`.
void GetCompAttributeViews(const Kelmar::ContainerT<Kelmar::IComp>& component,
                           std::vector<Kelmar::AttributeView>& views);

// "$$Internal___..." and "$$Internal_702 ...": never generics.
bool IsInternalAttribute(std::string_view name);
// A name starting with "$$" that holds a '_': the text after that '_'.
std::string NormalizeAttributeName(const std::string& name);

// --- Shared utilities -------------------------------------------------------------

// "first-number-type" of an Index in unsigned decimal: the first word, the
// low 24 bits and the top 8 bits of the second word.
std::string FormatIndex(Kelmar::Index index);
// The text begins with the whole prefix (byte for byte).
bool StartsWith(std::string_view text, const char* prefix);
bool EqualValues(std::int32_t a, std::int32_t b);
// The text before its last '.' or ';'; the whole text when it has neither.
std::string StripExtension(const std::string& text);
// A text of two or more characters whose first character is `c` loses its
// first and last character (true); otherwise result := text (false).
bool StripEnclosingChar(std::string& result, const std::string& text, char c);
bool EndsWithChar(std::string_view text, char c);

// A bus record: the database object and its parsed name.
using BusRecord = std::pair<Kelmar::Index, SSignalName>;
// Strict order: the wider record first; of equal widths the greater Index first.
bool WiderBusFirst(const BusRecord& a, const BusRecord& b);
