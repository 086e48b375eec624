#pragma once
// Font descriptions of the symbol models: face, point size, style flags and
// a metric size used instead of the point size when the metric flag is set.
#include <string>
#include <utility>

namespace cpp {

class CFont {
 public:
  CFont() = default;
  CFont(std::string face, int size, bool bold, bool italic, bool underline, bool metric, int metricSize)
      : face_(std::move(face)),
        size_(size),
        bold_(bold),
        italic_(italic),
        underline_(underline),
        metric_(metric),
        metricSize_(metricSize) {}

  std::string& Face() { return face_; }
  const std::string& Face() const { return face_; }
  int GetSize() const { return size_; }
  void SetSize(int size) { size_ = size; }
  bool IsBold() const { return bold_; }
  void SetBold(bool on) { bold_ = on; }
  bool IsItalic() const { return italic_; }
  void SetItalic(bool on) { italic_ = on; }
  bool IsUnderline() const { return underline_; }
  void SetUnderline(bool on) { underline_ = on; }
  bool IsMetric() const { return metric_; }
  void SetMetric(bool on) { metric_ = on; }
  int GetMetricSize() const { return metricSize_; }
  void SetMetricSize(int size) { metricSize_ = size; }

  // 2 bold + 4 italic + 8 underline + 16 metric.
  int GetStyleBits() const { return (bold_ ? 2 : 0) + (italic_ ? 4 : 0) + (underline_ ? 8 : 0) + (metric_ ? 16 : 0); }
  // By metric x 65536 + size, then the style bits, then the face (with case).
  bool operator<(const CFont& other) const;

 private:
  std::string face_;
  int size_ = 12;
  bool bold_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool metric_ = false;
  int metricSize_ = 50;
};

}  // namespace cpp
