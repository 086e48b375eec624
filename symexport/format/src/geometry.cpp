// Boxes, grids, symbol extents, border symbols and the symbol table file.
#include "sk/geometry.h"

#include <boost/regex.hpp>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "sk/errors.h"
#include "sk/model.h"
#include "sk/visitor.h"

namespace sk {

SBox::SBox(const cpp::CBox& box) : SBox(box.GetMinX(), box.GetMaxY(), box.GetMaxX(), box.GetMinY()) {}

SBox::SBox(const cpp::CPoint& a, const cpp::CPoint& b) : SBox(a.x, b.y, b.x, a.y) {}

SBox::SBox(int left, int top, int right, int bottom) : left_(left), top_(top), right_(right), bottom_(bottom) {
  Normalize();
}

void SBox::Normalize() {
  if (left_ > right_) std::swap(left_, right_);
  if (top_ < bottom_) std::swap(top_, bottom_);
}

cpp::CPoint SBox::GetCenter() const { return cpp::CPoint((left_ + right_) / 2, (top_ + bottom_) / 2); }

int MaxAxisDistance(const cpp::CPoint& a, const cpp::CPoint& b) {
  // Wide: points of a file may lie anywhere in the range of int.
  const long long distance = std::max(std::llabs(static_cast<long long>(b.x) - a.x),
                                      std::llabs(static_cast<long long>(b.y) - a.y));
  return static_cast<int>(std::min<long long>(distance, std::numeric_limits<int>::max()));
}

int FloorToGrid(int value, int grid) {
  return static_cast<int>(std::floor(static_cast<double>(value) / grid) * grid);
}

cpp::CBox SnapBoxToGrid(const cpp::CBox& box, int grid) {
  if (grid < 1) return box;
  // A box may span more than the int range (from -2e9 to 2e9): its sides are
  // measured and snapped in 64 bits, the far corner kept within the range.
  const cpp::CPoint min = box.GetMin();
  const cpp::CPoint max = box.GetMax();
  auto snapped = [grid](int from, int to) {
    const long long side = static_cast<long long>(to) - from;
    const long long floored = side - ((side % grid) + grid) % grid;
    return static_cast<int>(std::min<long long>(static_cast<long long>(from) + floored, INT_MAX));
  };
  return cpp::CBox(min.x, min.y, snapped(min.x, max.x), snapped(min.y, max.y));
}

namespace {

// The smallest and largest x and y of the points seen.
class CMeasureVisitor : public CVisitor {
 public:
  void Visit(a_line& r) override {
    Add(r.x1, r.y1);
    Add(r.x2, r.y2);
    Add(r.x3, r.y3);
  }
  void Visit(b_line& r) override {
    Add(r.x1, r.y1);
    Add(r.x2, r.y2);
  }
  void Visit(c_line& r) override { Add(r.x, r.y); }  // the radius is not used
  void Visit(l_line& r) override {
    for (const cpp::CPoint& p : r.points) Add(p.x, p.y);
  }
  void Visit(CText& text) override {
    if (const T_line* line = text.GetLine()) Add(line->x, line->y);
  }
  void VisitGraph(IGraph&) override {}

  void Add(int x, int y) {
    if (empty_) {
      box_ = cpp::CBox(x, y, x, y);
      empty_ = false;
    } else {
      box_.Extend(cpp::CPoint(x, y));
    }
  }
  cpp::CBox GetBox() const { return empty_ ? cpp::CBox(0, 0, 0, 0) : box_; }

 private:
  bool empty_ = true;
  cpp::CBox box_;
};

}  // namespace

cpp::CBox MeasureSymbol(const CSymbol& symbol) {
  CMeasureVisitor measure;
  for (const auto& figure : symbol.GetFigures())
    if (figure && figure->GetGraph()) figure->GetGraph()->Accept(measure);
  for (const auto& port : symbol.GetPorts()) {
    const P_line* line = port ? port->GetLine() : nullptr;
    if (!line) continue;
    measure.Add(line->boundaryX, line->boundaryY);
    measure.Add(line->interiorX, line->interiorY);
  }
  return measure.GetBox();
}

cpp::CBox GetSymbolBox(const CSymbol& symbol) {
  const CHeader* header = symbol.GetHeader();
  const D_line* bounds = header ? header->GetBoundingBox() : nullptr;
  if (!bounds) return MeasureSymbol(symbol);  // no header, or a header without its D record
  return cpp::CBox(bounds->x1, bounds->y1, bounds->x2, bounds->y2);
}

bool IsBorderSymbol(const CHeader* header) {
  const Y_line* blockType = header ? header->GetBlockType() : nullptr;
  return blockType && blockType->blockType == 3;
}

void ParseSymbolTableEntry(const std::string& record, std::vector<SymbolTableEntry>& entries) {
  static const boost::regex expression(R"(\s*(.+)\.(\d+)\s+(\d+)\s*)");
  const std::string trimmed = cpp::Trim(record);
  boost::smatch m;
  if (!boost::regex_match(trimmed, m, expression)) {
    // An empty record is no entry; any other that does not match (a negative
    // offset, a missing one, several entries without their NUL bytes) is
    // skipped with a word, so a library that comes out short says why.
    if (!trimmed.empty())
      std::cerr << "Warning: megafile index entry " << EchoedLine(trimmed)
                << " is skipped: it is not a symbol name with its number and a byte offset\n";
    return;
  }
  const std::string offsetText = m[3];
  int offset = 0;
  auto [end, error] = std::from_chars(offsetText.data(), offsetText.data() + offsetText.size(), offset);
  if (error != std::errc() || end != offsetText.data() + offsetText.size()) {
    std::cerr << "Warning: megafile index entry " << EchoedLine(trimmed)
              << " is skipped: its offset lies beyond the largest file offset it may give\n";
    return;
  }
  entries.push_back(SymbolTableEntry{std::string(m[1]) + "." + std::string(m[2]), offset});
}

bool ReadSymbolTable(const std::string& path, std::vector<SymbolTableEntry>& entries) {
  const std::string native = cpp::ToNativePath(cpp::NormalizePath(path));
  // A regular file only: a FIFO would block, a device never end.
  std::error_code status;
  if (!std::filesystem::is_regular_file(native, status)) return false;
  std::FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return false;
  std::string record;
  char buffer[65536];
  bool ok = true;
  try {
    for (;;) {
      const std::size_t count = std::fread(buffer, 1, sizeof buffer, file);
      for (std::size_t i = 0; i < count; ++i) {
        if (buffer[i] == '\0') {
          ParseSymbolTableEntry(record, entries);
          record.clear();
        } else {
          record += buffer[i];
        }
      }
      if (count < sizeof buffer) break;
    }
    if (std::ferror(file)) ok = false;
    else if (!record.empty()) ParseSymbolTableEntry(record, entries);
  } catch (const std::exception&) {
    ok = false;
  }
  std::fclose(file);
  return ok;
}

}  // namespace sk
