#pragma once
// The stream loaders (private to the format library and its tests): a
// recursive-descent reader over the parser's one line of look-ahead that
// turns one symbol file into a CSymbol or one sheet file into a CPage. Each
// reader looks at the next line's kind, takes the item that line begins with
// every line belonging to it, and leaves the next item's line ahead. A line
// that fits nowhere ends the load with CLoadError; parser errors pass through.
//
// A failed load leaves what was read so far in the given symbol or page; the
// library's public load functions drop that object.
#include <istream>
#include <memory>
#include <string>

#include "sk/errors.h"
#include "sk/items.h"
#include "sk/load_options.h"
#include "sk/model.h"
#include "sk/parser.h"
#include "sk/visitor.h"

namespace sk::detail {

bool IsEndKind(int kind);
bool IsHeaderRecordKind(int kind);  // D, Z, i, Y, |R in a body
bool IsFigureKind(int kind);        // a, b, c, l, T
bool IsSymbolItemKind(int kind);    // P, U and the figures
bool IsSheetItemKind(int kind);     // U, I, N and the figures

class CBasicLoader {
 public:
  // The parser reads the first line at once (CError for an empty input).
  CBasicLoader(std::istream& in, const std::string& filePath, int options);
  virtual ~CBasicLoader();
  CBasicLoader(const CBasicLoader&) = delete;
  CBasicLoader& operator=(const CBasicLoader&) = delete;

  // V, K, F and |R lines in any order (a later one replaces an earlier one).
  std::shared_ptr<CHeader> ReadHeader();
  VariantList ReadVariants();
  // Q and |GRPHSTL (|FNTSTL) lines; null when there was none, an empty
  // style when every line was skipped.
  std::shared_ptr<CGraphStyle> ReadGraphStyle();
  std::shared_ptr<CFontStyle> ReadFontStyle();
  std::shared_ptr<CAttribute> ReadAttribute();   // A, variants, font style
  std::shared_ptr<CAttribute> ReadUAttribute();  // U, variants, font style
  std::shared_ptr<CLabel> ReadLabel();           // L, variants, font style
  std::shared_ptr<IGraph> ReadText();            // T and its variants
  std::shared_ptr<IGraph> ReadGraphic();         // a, b, c, l or a text
  std::shared_ptr<CFigure> ReadFigure();         // a graphic and its style
  void SkipVariants();
  void SkipStyles();
  // One line, then its variants and styles.
  void SkipItem();

  CLineParser& Parser() { return parser_; }

 protected:
  [[noreturn]] void Fail(const char* message) const;
  // Checks a point of the record just parsed (the page loader refuses one
  // that leaves the int range in the editor's units); a symbol takes any.
  virtual void CheckPoint(long long x, long long y);

  bool skipFigures_;
  bool skipAttributes_;
  bool skipStyles_;
  CLineParser parser_;
};

// One symbol from a stream positioned at its first line.
class CSymbolStreamLoader : public CBasicLoader {
 public:
  CSymbolStreamLoader(std::istream& in, std::string symbolName, const std::string& filePath, int options);
  void Load(CSymbol& symbol);

  std::shared_ptr<CPort> ReadPort();
  void ReadSymbolHeaderRecord(CSymbol& symbol);
  void ReadSymbolItem(CSymbol& symbol);
  void ReadSymbolBody(CSymbol& symbol);

 private:
  std::string symbolName_;
};

// One sheet into the page given to the constructor.
class CPageLoader : public CBasicLoader {
 public:
  CPageLoader(std::istream& in, const std::string& filePath, CPage* page, int options);
  void Load();

  void ReadSheetHeaderRecord();
  std::shared_ptr<CInstance> ReadInstance();
  std::shared_ptr<CUnconnectedPin> ReadUnconnectedPin();
  std::shared_ptr<CConnectedPin> ReadConnectedPin();
  std::shared_ptr<CNet> ReadNet();
  // For a B or an S record.
  template <typename Record>
  std::shared_ptr<CSegment> ReadSegment();
  void ReadSheetItem();
  void ReadSheetBody();

 private:
  // A point of the sheet must stay in the int range in the editor's units
  // once it is measured from the page box's top, as the page box must.
  void CheckPoint(long long x, long long y) override;

  CPage* page_;
};

// Reads the style lines after a figure's graphic: a font style for a text,
// a graph style for the other kinds.
class CFigureStyleLoader : public CVisitor {
 public:
  CFigureStyleLoader(CFigure* figure, CBasicLoader* loader) : figure_(figure), loader_(loader) {}
  void Visit(CText& text) override;
  void VisitGraph(IGraph& graph) override;

 private:
  CFigure* figure_;
  CBasicLoader* loader_;
};

}  // namespace sk::detail
