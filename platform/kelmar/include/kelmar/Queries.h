#pragma once
// What the netlisters look up in the design database, and how each look-up
// matches: one named constant per look-up, so that every caller passes the
// same meaning (the numbers are the enumerators of kelmar/Kelmar.h).
#include "kelmar/Kelmar.h"

namespace Kelmar::Query {

// verinet: the block to netlist, by the name typed with -block or by the name
// of the child block that -kelmarUID leads to. The whole name is compared
// without regard to case; '*' and '?' are ordinary characters and no
// "(library)_" prefix is folded, so "COUNTER4_TB" finds counter4_tb and
// "counter*" finds only a block of exactly that name.
inline constexpr ESearchParams kVerinetStartBlock = SP_IGNORE_CASE;

// netlister: the design's block by the (lower-cased) design name, instance
// labels, bus members, and a port's name against the name of its net. Whole
// names without regard to case; '*' and '?' are ordinary characters, so
// "a*" finds a block named "A*" and not "ab".
inline constexpr ESearchParams kNameIgnoringCase = SP_IGNORE_CASE;
// netlister: a name compared whole and with its case.
inline constexpr ESearchParams kExactName = SP_EXACT;
// netlister: attribute names, including patterns such as "VHDL_GENERIC*".
// Case-sensitive; '*' matches any run of characters anywhere and '?' any one
// character; a name without either compares exactly. "VHDL_GENERIC*" selects
// every name that begins with "VHDL_GENERIC" and not "vhdl_generic_b".
inline constexpr ESearchParams kAttributeNamePattern = SP_WILDCARD;

// Whether an attribute's name matches a name or pattern (kAttributeNamePattern).
inline bool AttributeNameMatches(const String& name, const String& pattern) {
  return name.Compare(pattern, kAttributeNamePattern) == 0;
}

// netlister: every component of a block, whatever its types.
inline constexpr ECompType kAllComponents = CT_ANY;
// netlister: the components that stand for the ports of a block.
inline constexpr ECompType kPortComponents = CT_PORT;
// netlister: a leaf part, written as an instance of its model.
inline constexpr ECompType kLeafPart = CT_LEAF;
// netlister: a block instance, whose child block is walked.
inline constexpr ECompType kBlockInstance = CT_BLOCK;
// netlister: a component that may be an Array Component, an instance of a
// leaf part or of a block.
inline bool MayBeArrayComponent(const BitContainerT<ECompType>& types) {
  return types.Contains(CT_LEAF) || types.Contains(CT_BLOCK);
}

// netlister: attributes of any kind (where several kinds hold the name the
// greatest wins), of the definition, of the object itself.
inline constexpr EAttributeType kAnyAttribute = AT_ANY;
inline constexpr EAttributeType kDefinitionAttribute = AT_DEFINITION;
inline constexpr EAttributeType kInstanceAttribute = AT_INSTANCE;

// netlister: the schematic views of a block (each carries "$$Internal_ID").
inline constexpr EGroupType kSchematicView = GT_SCHEMATIC;

}  // namespace Kelmar::Query
