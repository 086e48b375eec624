// Adding and removing the default styles of the settings file on library symbols.
#include "sk/default_styles.h"

#include "cpp/numbers.h"
#include "sk/inifile.h"
#include "sk/model.h"
#include "sk/visitor.h"

namespace sk {

namespace {

// Fills in missing styles on library symbols from the defaults in a settings file, or strips
// figure and attribute styles that match those defaults. Both entry points read the settings into
// a local SDefaultStyles before they walk the symbols, so a failed read leaves the document
// untouched. A figure's item picks its default through a visitor, while attributes, ports and
// labels are handled directly. Each added style gets its own copy of the Q record, so styles
// neither share a record nor depend on the local defaults.
std::shared_ptr<Q_line> Copy(const Q_line& q) { return std::make_shared<Q_line>(q); }

// A null record matches nothing, so callers can pass GetGraphAttr() unchecked. All three values
// must agree: 4, 0, 1 against 4, 0, 2 is a difference.
bool SameQ(const Q_line* a, const Q_line& b) {
  return a && a->colorIndex == b.colorIndex && a->fillStyle == b.fillStyle && a->lineStyle == b.lineStyle;
}

// Gives a figure without a style the default of its item's kind.
class CDefaultsAdder : public CVisitor {
 public:
  CDefaultsAdder(const SDefaultStyles& defaults, CFigure& figure) : defaults_(defaults), figure_(figure) {}
  void Visit(a_line&) override { Graph(defaults_.arc); }
  void Visit(b_line&) override { Graph(defaults_.box); }
  void Visit(c_line&) override { Graph(defaults_.circle); }
  void Visit(l_line&) override { Graph(defaults_.line); }
  // Text needs a CFontStyle where the other kinds take a CGraphStyle, so it cannot go through
  // Graph.
  void Visit(CText&) override {
    auto style = std::make_shared<CFontStyle>();
    style->SetGraphAttr(Copy(defaults_.text));
    figure_.SetStyle(style);
  }
  void VisitGraph(IGraph&) override {}

 private:
  void Graph(const Q_line& q) {
    auto style = std::make_shared<CGraphStyle>();
    style->SetGraphAttr(Copy(q));
    figure_.SetStyle(style);
  }
  const SDefaultStyles& defaults_;
  CFigure& figure_;
};

// Takes away a figure's style when its Q record equals the default of its kind.
class CDefaultsRemover : public CVisitor {
 public:
  CDefaultsRemover(const SDefaultStyles& defaults, CFigure& figure) : defaults_(defaults), figure_(figure) {}
  void Visit(a_line&) override { Remove(defaults_.arc); }
  void Visit(b_line&) override { Remove(defaults_.box); }
  void Visit(c_line&) override { Remove(defaults_.circle); }
  void Visit(l_line&) override { Remove(defaults_.line); }
  void Visit(CText&) override { Remove(defaults_.text); }
  void VisitGraph(IGraph&) override {}

 private:
  // A style without a Q record has nothing to compare and is kept.
  void Remove(const Q_line& q) {
    // GetStyle() is dereferenced unchecked, so the visitor may only be sent to a figure that has a
    // style. Equality is the whole test: a style set explicitly to the default's values is removed
    // as well.
    if (SameQ(figure_.GetStyle()->GetGraphAttr(), q)) figure_.SetStyle(nullptr);
  }
  const SDefaultStyles& defaults_;
  CFigure& figure_;
};

// An attribute that has a font style is passed over even when that style holds no Q record, so
// nothing existing is overwritten.
void AddToAttributes(AttributeList& attributes, const Q_line& q) {
  for (auto& attribute : attributes)
    if (attribute && !attribute->GetFontStyle()) {
      auto style = std::make_shared<CFontStyle>();
      style->SetGraphAttr(Copy(q));
      attribute->SetFontStyle(style);
    }
}

void RemoveFromAttributes(AttributeList& attributes, const Q_line& q) {
  for (auto& attribute : attributes)
    if (attribute && attribute->GetFontStyle() && SameQ(attribute->GetFontStyle()->GetGraphAttr(), q))
      attribute->SetFontStyle(nullptr);
}

// Null symbols are filtered out here, which lets treat take a plain reference.
template <class Treat>
void ForEachLibrarySymbol(CDoc& doc, Treat treat) {
  for (const auto& library : doc.GetLibraries())
    for (const auto& cell : library->GetCells())
      for (const auto& [number, symbol] : cell->GetSymbols())
        if (symbol) treat(*symbol);
}

}  // namespace

// On false, for an empty directory or settings that cannot be read, defaults is left as it came
// in.
bool ReadDefaultStyles(SDefaultStyles& defaults, const std::string& directory) {
  if (directory.empty()) return false;
  edif::sk::CInifile settings;
  if (!edif::sk::ReadIniFile(directory, settings, false)) return false;
  const std::pair<const char*, Q_line*> keys[] = {
      {"ATTRIBUTE", &defaults.attribute}, {"LABEL", &defaults.label}, {"PIN", &defaults.pin},
      {"BOX", &defaults.box},             {"LINE", &defaults.line},   {"CIRCLE", &defaults.circle},
      {"ARC", &defaults.arc},             {"TEXT", &defaults.text},
  };
  // A key that is absent or does not have exactly three words keeps the entry's earlier value.
  // Under BOX, the words 4, 0 and 1 become Q_line(4, 0, 1), while 4 and 0 alone change nothing.
  for (const auto& [key, entry] : keys) {
    std::vector<std::string> words;
    if (settings.Get(key, words) && words.size() == 3)
      *entry = Q_line(cpp::ToInt(words[0]), cpp::ToInt(words[1]), cpp::ToInt(words[2]));
  }
  return true;
}

bool AddDefaultStyles(CDoc& doc, const std::string& directory) {
  SDefaultStyles defaults;
  if (!ReadDefaultStyles(defaults, directory)) return false;
  ForEachLibrarySymbol(doc, [&](CSymbol& symbol) {
    for (auto& figure : symbol.GetFigures())
      if (figure && !figure->GetStyle() && figure->GetGraph()) {
        // The visitor is bound to one figure, so a new one is built for each; Accept then chooses
        // the default by the item's kind.
        CDefaultsAdder adder(defaults, *figure);
        figure->GetGraph()->Accept(adder);
      }
    AddToAttributes(symbol.GetAttributes(), defaults.attribute);
    for (auto& port : symbol.GetPorts()) {
      AddToAttributes(port->GetAttributes(), defaults.attribute);
      if (!port->GetGraphStyle()) {
        auto style = std::make_shared<CGraphStyle>();
        style->SetGraphAttr(Copy(defaults.pin));
        port->SetGraphStyle(style);
      }
      if (CLabel* label = port->GetLabel(); label && !label->GetFontStyle()) {
        auto style = std::make_shared<CFontStyle>();
        style->SetGraphAttr(Copy(defaults.label));
        label->SetFontStyle(style);
      }
    }
  });
  return true;
}

bool RemoveDefaultStyles(CDoc& doc, const std::string& directory) {
  SDefaultStyles defaults;
  if (!ReadDefaultStyles(defaults, directory)) return false;
  ForEachLibrarySymbol(doc, [&](CSymbol& symbol) {
    for (auto& figure : symbol.GetFigures())
      if (figure && figure->GetStyle() && figure->GetGraph()) {
        CDefaultsRemover remover(defaults, *figure);
        figure->GetGraph()->Accept(remover);
      }
    RemoveFromAttributes(symbol.GetAttributes(), defaults.attribute);
    for (auto& port : symbol.GetPorts()) {
      RemoveFromAttributes(port->GetAttributes(), defaults.attribute);
      port->SetGraphStyle(nullptr);
      if (CLabel* label = port->GetLabel()) label->SetFontStyle(nullptr);
    }
  });
  return true;
}

}  // namespace sk
