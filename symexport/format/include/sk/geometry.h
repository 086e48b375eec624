#pragma once
// Boxes with the y axis pointing up, distances, grids, the extent of a
// symbol, border symbols and the symbol table file of a megafile library.
#include <string>
#include <vector>

#include "cpp/geometry.h"

namespace sk {

class CHeader;
class CSymbol;

// Left, top, right, bottom with left <= right and top >= bottom.
class SBox {
 public:
  explicit SBox(const cpp::CBox& box);
  SBox(const cpp::CPoint& a, const cpp::CPoint& b);  // left a.x, top b.y, right b.x, bottom a.y
  SBox(int left, int top, int right, int bottom);
  void Normalize();

  int GetLeft() const { return left_; }
  int GetTop() const { return top_; }
  int GetRight() const { return right_; }
  int GetBottom() const { return bottom_; }
  // ((left + right) / 2, (top + bottom) / 2), truncating toward zero.
  cpp::CPoint GetCenter() const;

 private:
  int left_ = 0;
  int top_ = 0;
  int right_ = 0;
  int bottom_ = 0;
};

int MaxAxisDistance(const cpp::CPoint& a, const cpp::CPoint& b);
// floor(value / grid) * grid.
int FloorToGrid(int value, int grid);
// The minimum corner kept, width and height floored to the grid; a grid below 1 changes nothing.
cpp::CBox SnapBoxToGrid(const cpp::CBox& box, int grid);

// The box of the figures' points (a circle by its centre) and both points of every pin.
cpp::CBox MeasureSymbol(const CSymbol& symbol);
// The header's D record when there is one, else MeasureSymbol.
cpp::CBox GetSymbolBox(const CSymbol& symbol);
// A header with a Y record of block type 3.
bool IsBorderSymbol(const CHeader* header);

struct SymbolTableEntry {
  std::string name;  // name, ".", number
  int offset = 0;
  bool operator==(const SymbolTableEntry& other) const { return name == other.name && offset == other.offset; }
};

// Reads the records (ended by a NUL byte or the end of the file) of a symbol
// table file; false when the file cannot be opened or read (the entries read
// before stay).
bool ReadSymbolTable(const std::string& path, std::vector<SymbolTableEntry>& entries);
// Appends the entry of one record "name.number offset"; other records are skipped.
void ParseSymbolTableEntry(const std::string& record, std::vector<SymbolTableEntry>& entries);

}  // namespace sk
