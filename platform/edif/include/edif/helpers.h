#pragma once
// Look-ups over a document and the values the translations agree on with
// the model: attribute labels, font names, property types, pin directions,
// sheet sizes and variants. Each fixed value is noted where it is declared
// and in docs/edif-temp-file.md.
#include <string>
#include <vector>

#include "edif/document.h"

namespace edif {

// A symbol by cell, view and symbol name in a library; an empty library
// name means any library (the first in document order that has it).
struct CSymbolRef {
  CSymbolRef() = default;
  CSymbolRef(std::string cellName, std::string viewName, std::string symbolName, std::string libraryName = {})
      : cell(std::move(cellName)), view(std::move(viewName)), symbol(std::move(symbolName)),
        library(std::move(libraryName)) {}
  std::string cell;
  std::string view;
  std::string symbol;
  std::string library;
};

// The view a reference names (names compare without case); false, the outs
// untouched, when there is none.
bool find_view(const CEdifDocument& document, const CSymbolRef& ref, CView*& view, CCell*& cell, CLibrary*& library);
// The symbol a reference names, with its view, cell and library.
bool find_symbol(const CEdifDocument& document, const CSymbolRef& ref, CSymbol*& symbol, CView*& view, CCell*& cell,
                 CLibrary*& library);
void get_symbols(const CEdifDocument& document, std::vector<CSymbol*>& symbols);

// The symbol's name label: the first text of type kSymbolLabel that belongs
// to no item; kNoItem when there is none.
HITEM find_symbol_label(const CItemsContainer& container);

// Forward-to-PCB is the default for block type 1 only.
bool get_default_forward_pcb(int blockType);

// Variants: the distinct variant numbers above 0 of a symbol's texts, in
// increasing order; a symbol keeps the list it is given.
std::vector<int> gather_variants_from_items(const CSymbol& symbol);
void set_variants(CSymbol& symbol, std::vector<int> variants);
const std::vector<int>& get_variants(const CSymbol& symbol);
// "Variant " and the number.
std::string variant2descr(int variant);

// Font names "FONT_<n>" for schematic font number n; get_sk_font_id gives n
// back for such a name and 0 for any other face.
std::string prepare_sk_fontname(int fontNumber);
int get_sk_font_id(const std::string& fontName);

// The label of an attribute display: the name itself for display 0, else the
// name, "#" and the display index. parse_attribute_label splits a label back
// (a name ending in "#<n>" with n above 0 therefore reads as a display n).
std::string prepare_attribute_label(const std::string& name, int display);
void parse_attribute_label(const std::string& label, std::string& name, int& display);

// The text type of an attribute's texts: IText::kPinNumber for "#" and
// "PFD_PINNUMBER", else IText::kProperty.
int get_port_property_type(const std::string& name);
// The name of the property a text of that type and string shows:
// "PFD_PINNUMBER" for pin-number texts, the name part of the label for
// property texts, "" for every other type.
std::string get_text_property_name(int textType, const std::string& text);

// Generated names: "$", digits, one of P, N or I, digits.
bool is_sk_internal_name(const std::string& name);

// Sheet sizes A to E (0 to 4; width x height 11000x8500, 17000x11000,
// 22000x17000, 34000x22000, 44000x34000): the smallest that holds a box of
// that width and height, 4 when none does.
int get_sheet_size_type(int width, int height);

// A port's direction from its "PINTYPE" attribute (any owner, the first):
// IN or INPUT 0, OUT or OUTPUT 1, BI, BIDIR or INOUT 2 (case ignored), else -1.
int get_port_direction(const CAttributes& attributes);

// Symbol names are imported unchanged.
std::string symbolName2import(const std::string& name);
// The attribute owner of every flow's format attributes: 2.
int format2owner(int flow);

// Sets the text of each port's pin label (an attached text of type
// IText::kPinLabel, variant 0) to the port's name.
class CUpdatePortLabels : public CItemVisitor {
 public:
  explicit CUpdatePortLabels(CSymbol& symbol) : symbol_(symbol) {}
  void visitPort(CItem& item, IPort& port) override;
  void visitOther(CItem&, int) override {}

 private:
  CSymbol& symbol_;
};

}  // namespace edif
