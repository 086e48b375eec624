// Look-ups over a document and the values the translations agree on.
#include "edif/helpers.h"

#include <algorithm>
#include <set>

#include "cpp/strings.h"

namespace edif {

namespace {
// Looks up views and symbols by reference and translates between names and the numbers or types
// they stand for, such as font names, attribute labels, sheet sizes and pin directions. AllDigits
// and SmallNumber give the strict number check that font names, labels and internal names rest on:
// an empty stretch is no number. The find functions walk the libraries in document order and take
// the first complete match.
bool AllDigits(const std::string& text, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A decimal of at most nine digits without a leading zero; -1 for anything else.
int SmallNumber(const std::string& text, std::size_t from) {
  // Nine digits fit an int, so stoi below cannot overflow. "0" passes, "07" does not, so a number
  // has just one spelling.
  if (!AllDigits(text, from, text.size()) || text.size() - from > 9 || (text[from] == '0' && text.size() - from > 1))
    return -1;
  return std::stoi(text.substr(from));
}
}  // namespace

// An empty library name in the reference matches each library. The three results are set only on
// success; on failure the caller's values stay as they were.
bool find_view(const CEdifDocument& document, const CSymbolRef& ref, CView*& view, CCell*& cell, CLibrary*& library) {
  for (auto lib = document.beginLib(); lib != document.endLib(); ++lib) {
    if (!ref.library.empty() && !cpp::EqualNoCase((*lib)->GetName(), ref.library)) continue;
    CCell* foundCell = (*lib)->getCell(ref.cell);
    CView* foundView = foundCell ? foundCell->getView(ref.view) : nullptr;
    if (!foundView) continue;
    view = foundView, cell = foundCell, library = lib->get();
    return true;
  }
  return false;
}

bool find_symbol(const CEdifDocument& document, const CSymbolRef& ref, CSymbol*& symbol, CView*& view, CCell*& cell,
                 CLibrary*& library) {
  for (auto lib = document.beginLib(); lib != document.endLib(); ++lib) {
    if (!ref.library.empty() && !cpp::EqualNoCase((*lib)->GetName(), ref.library)) continue;
    CCell* foundCell = (*lib)->getCell(ref.cell);
    CView* foundView = foundCell ? foundCell->getView(ref.view) : nullptr;
    CSymbol* foundSymbol = foundView ? foundView->getSymbol(ref.symbol) : nullptr;
    // A library that has the cell or the view but not the symbol is passed over, and a later one
    // may still match.
    if (!foundSymbol) continue;
    symbol = foundSymbol, view = foundView, cell = foundCell, library = lib->get();
    return true;
  }
  return false;
}

void get_symbols(const CEdifDocument& document, std::vector<CSymbol*>& symbols) { symbols = get_symbols(document); }

// The label is the first text of the label type that no other item owns; kNoItem if there is none.
HITEM find_symbol_label(const CItemsContainer& container) {
  for (const auto& item : container.GetItems())
    if (const auto* text = dynamic_cast<const CText*>(item.get());
        text && text->GetType() == IText::kSymbolLabel && text->GetOwnerId() == kNoItem)
      return item->GetId();
  return kNoItem;
}

bool get_default_forward_pcb(int blockType) { return blockType == 1; }

// The set sorts and drops duplicates: texts with the variants 3, 0, 1 and 3 give 1 and 3. Texts
// inside ports are not looked at.
std::vector<int> gather_variants_from_items(const CSymbol& symbol) {
  std::set<int> numbers;
  for (const auto& item : symbol.GetItems())
    if (const auto* text = dynamic_cast<const CText*>(item.get()); text && text->GetVariantNumber() > 0)
      numbers.insert(text->GetVariantNumber());
  return {numbers.begin(), numbers.end()};
}

void set_variants(CSymbol& symbol, std::vector<int> variants) { symbol.SetVariants(std::move(variants)); }
const std::vector<int>& get_variants(const CSymbol& symbol) { return symbol.GetVariants(); }
std::string variant2descr(int variant) { return "Variant " + std::to_string(variant); }

std::string prepare_sk_fontname(int fontNumber) { return "FONT_" + std::to_string(fontNumber); }

// "FONT_12" gives 12. Anything else gives 0, be it another prefix, "FONT_" alone or "FONT_012".
int get_sk_font_id(const std::string& fontName) {
  if (fontName.rfind("FONT_", 0) != 0) return 0;
  return std::max(SmallNumber(fontName, 5), 0);
}

// Display 0 is the bare name and display 2 of "REF" is "REF#2"; parse_attribute_label undoes this.
std::string prepare_attribute_label(const std::string& name, int display) {
  return display == 0 ? name : name + "#" + std::to_string(display);
}

void parse_attribute_label(const std::string& label, std::string& name, int& display) {
  // The last '#' counts, so "A#B#2" is display 2 of "A#B". Without a number above zero behind it,
  // as in "A#" or "A#0", the whole label is the name and the display is 0.
  const std::size_t hash = label.rfind('#');
  const int number = hash == std::string::npos ? -1 : SmallNumber(label, hash + 1);
  if (number > 0) {
    name = label.substr(0, hash), display = number;
  } else {
    name = label, display = 0;
  }
}

int get_port_property_type(const std::string& name) {
  return name == "#" || cpp::EqualNoCase(name, "PFD_PINNUMBER") ? IText::kPinNumber : IText::kProperty;
}

// A property text drops its display number, so "REF#2" gives "REF". Types other than pin number
// and property have no name.
std::string get_text_property_name(int textType, const std::string& text) {
  if (textType == IText::kPinNumber) return "PFD_PINNUMBER";
  if (textType != IText::kProperty) return {};
  std::string name;
  int display = 0;
  parse_attribute_label(text, name, display);
  return name;
}

// The form is '$', digits, one of P, N or I, and digits again, as in "$1N23". "$N12" fails because
// no digit stands before the letter.
bool is_sk_internal_name(const std::string& name) {
  if (name.size() < 4 || name[0] != '$') return false;
  const std::size_t letter = name.find_first_of("PNI", 1);
  return letter != std::string::npos && AllDigits(name, 1, letter) && AllDigits(name, letter + 1, name.size());
}

// Returns the first size that holds both measures: 12000 by 9000 is too large for the first entry
// and gives 1. Width and height are not swapped, and anything larger than the table gets the last
// entry.
int get_sheet_size_type(int width, int height) {
  static constexpr int kSizes[][2] = {{11000, 8500}, {17000, 11000}, {22000, 17000}, {34000, 22000}, {44000, 34000}};
  for (int i = 0; i < 5; ++i)
    if (width <= kSizes[i][0] && height <= kSizes[i][1]) return i;
  return 4;
}

int get_port_direction(const CAttributes& attributes) {
  for (const CAttribute& a : attributes) {
    // The first PINTYPE decides, whoever owns it; an unknown value there gives -1 without looking
    // further.
    if (!cpp::EqualNoCase(a.GetName(), "PINTYPE")) continue;
    const std::string& v = a.GetValue();
    if (cpp::EqualNoCase(v, "IN") || cpp::EqualNoCase(v, "INPUT")) return 0;
    if (cpp::EqualNoCase(v, "OUT") || cpp::EqualNoCase(v, "OUTPUT")) return 1;
    if (cpp::EqualNoCase(v, "BI") || cpp::EqualNoCase(v, "BIDIR") || cpp::EqualNoCase(v, "INOUT")) return 2;
    return -1;
  }
  return -1;
}

std::string symbolName2import(const std::string& name) { return name; }
int format2owner(int) { return CAttribute::kOwnerFormat; }

void CUpdatePortLabels::visitPort(CItem& item, IPort& port) {
  const auto* held = dynamic_cast<const CPort*>(&item);
  if (!held) return;
  // The ids name items of the symbol, not of the port. An id without an item, or one that is no
  // pin label, is skipped, and labels of a variant keep their text.
  for (HITEM id : held->GetAttachedTexts())
    if (auto* text = dynamic_cast<CText*>(symbol_.getItem(id));
        text && text->GetType() == IText::kPinLabel && text->GetVariantNumber() == 0)
      text->SetText(port.GetName());
}

}  // namespace edif
