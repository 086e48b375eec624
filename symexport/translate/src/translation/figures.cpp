// Figure comparison and the pairing of outlined and filled figures.
#include "translate/figures.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>

namespace {

// A hash of a graphic's geometry that equal graphics share. Kinds that never
// compare equal give their position, so they meet no partner.
class GeometryHash : public sk::CVisitor {
 public:
  // The complement of the position stays as the hash unless a Visit below replaces it. A chance
  // match with a real hash does no harm, since FiguresEqual has the final word.
  explicit GeometryHash(std::size_t position) : hash_(~position) {}
  void Visit(sk::a_line& r) override { Start(1, {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3}); }
  void Visit(sk::b_line& r) override { Start(2, {r.x1, r.y1, r.x2, r.y2}); }
  void Visit(sk::c_line& r) override { Start(3, {r.x, r.y, r.radius}); }
  void Visit(sk::l_line& r) override {
    // The number of points goes in first, then the points in order. A polyline listed backwards is
    // a different one here, as it is for equal_visitor.
    Start(4, {static_cast<int>(r.points.size())});
    for (const cpp::CPoint& p : r.points) Combine({p.x, p.y});
  }
  void Visit(sk::CText& text) override {
    const sk::T_line* t = text.GetLine();
    // A text without its record keeps the position hash, in line with equal_visitor, which calls
    // such a text unequal.
    if (!t) return;
    Start(5, {t->x, t->y, t->textSize, t->orientation, t->origin});
    hash_ ^= std::hash<std::string>()(t->text);
  }
  std::size_t Get() const { return hash_; }

 private:
  // Drops the position seed and starts from the kind, so figures of different kinds with the same
  // numbers tend to fall in different buckets.
  void Start(int kind, std::initializer_list<int> values) {
    hash_ = static_cast<std::size_t>(kind);
    Combine(values);
  }
  void Combine(std::initializer_list<int> values) {
    // The product is taken before the exclusive or, which makes the order of values count: 1, 2
    // and 2, 1 give different hashes.
    for (int v : values) hash_ = hash_ * 1000003u ^ std::hash<int>()(v);
  }
  std::size_t hash_;
};

// A missing record counts as not filled, so callers need no null test of their own.
bool IsFill(const sk::Q_line* record) { return record && record->fillStyle != 0; }

sk::Q_line* StyleRecord(const sk::CFigure& figure) {
  const sk::IStyle* style = figure.GetStyle();
  return style ? style->GetGraphAttr() : nullptr;
}

sk::CMergedFigure MergeOne(const sk::CFigure& figure) {
  sk::Q_line* q = StyleRecord(figure);
  // The second argument is the outline's record and the third the fill's; a figure without a
  // record gets null for both.
  return IsFill(q) ? sk::CMergedFigure(figure.GetGraph(), nullptr, q) : sk::CMergedFigure(figure.GetGraph(), q, nullptr);
}

// Geometry comes from the first figure, as the two are equal. The order matters: a filled first
// figure puts the second's record in the outline place.
sk::CMergedFigure MergePair(const sk::CFigure& first, const sk::CFigure& second) {
  sk::Q_line* qi = StyleRecord(first);
  sk::Q_line* qj = StyleRecord(second);
  if (IsFill(qi)) return sk::CMergedFigure(first.GetGraph(), qj, qi);  // qj as the outline, whatever it is
  // An outlined first figure keeps its own record, and a second outline is dropped: only a fill
  // can join it.
  if (qi) return sk::CMergedFigure(first.GetGraph(), qi, IsFill(qj) ? qj : nullptr);
  // Without a record of its own the first takes the second's, as a single figure would.
  return IsFill(qj) ? sk::CMergedFigure(first.GetGraph(), nullptr, qj) : sk::CMergedFigure(first.GetGraph(), qj, nullptr);
}

}  // namespace

// The cast gives null when the reference is of another kind, so differing kinds are unequal.
// Points are compared place by place; an arc with its ends exchanged does not match.
void equal_visitor::Visit(sk::a_line& item) {
  const auto* r = dynamic_cast<const sk::a_line*>(reference_);
  equal_ = r && r->x1 == item.x1 && r->y1 == item.y1 && r->x2 == item.x2 && r->y2 == item.y2 && r->x3 == item.x3 &&
           r->y3 == item.y3;
}

void equal_visitor::Visit(sk::b_line& item) {
  const auto* r = dynamic_cast<const sk::b_line*>(reference_);
  equal_ = r && r->x1 == item.x1 && r->y1 == item.y1 && r->x2 == item.x2 && r->y2 == item.y2;
}

void equal_visitor::Visit(sk::c_line& item) {
  const auto* r = dynamic_cast<const sk::c_line*>(reference_);
  equal_ = r && r->x == item.x && r->y == item.y && r->radius == item.radius;
}

void equal_visitor::Visit(sk::l_line& item) {
  const auto* r = dynamic_cast<const sk::l_line*>(reference_);
  equal_ = r && r->points == item.points;
}

void equal_visitor::Visit(sk::CText& item) {
  const auto* r = dynamic_cast<const sk::CText*>(reference_);
  if (!r || !r->GetLine() || !item.GetLine()) {
    equal_ = false;
    return;
  }
  const sk::T_line& a = *r->GetLine();
  const sk::T_line& b = *item.GetLine();
  equal_ = a.x == b.x && a.y == b.y && a.textSize == b.textSize && a.orientation == b.orientation &&
           a.origin == b.origin && a.text == b.text;
}

// Graphics without a comparison of their own end here and are unequal even to themselves, so
// MergeFigures leaves them single.
void equal_visitor::VisitGraph(sk::IGraph&) { equal_ = false; }

bool FiguresEqual(const sk::FigureList& figures, std::size_t i, std::size_t j) {
  const sk::IGraph* reference = figures[i]->GetGraph();
  sk::IGraph* visited = figures[j]->GetGraph();
  // A figure without a graphic matches nothing, not even another one without.
  if (!reference || !visited) return false;
  equal_visitor visitor(*reference);
  visited->Accept(visitor);
  return visitor.IsEqual();
}

// Pairs each figure with the first later equal one and keeps the order of the first partners.
// Three equal figures at 0, 1 and 2 give a pair of 0 and 1, then 2 alone.
void MergeFigures(const sk::FigureList& figures, std::vector<sk::CMergedFigure>& merged) {
  // Figures of equal geometry share a bucket, in list order, so the first
  // equal figure after i is found among few.
  const std::size_t n = figures.size();
  std::vector<std::size_t> hashes(n);
  std::unordered_map<std::size_t, std::vector<std::size_t>> buckets;
  for (std::size_t i = 0; i < n; ++i) {
    GeometryHash hash(i);
    if (sk::IGraph* graph = figures[i]->GetGraph()) graph->Accept(hash);
    hashes[i] = hash.Get();
    buckets[hashes[i]].push_back(i);
  }
  std::vector<bool> used(n, false);
  std::unordered_map<std::size_t, std::size_t> scanned;  // per bucket: entries before this are at or before i
  for (std::size_t i = 0; i < n; ++i) {
    if (used[i]) continue;
    const std::vector<std::size_t>& bucket = buckets[hashes[i]];
    // Since i only grows, this start only moves forward, and entries already passed are not looked
    // at again.
    std::size_t& from = scanned[hashes[i]];
    while (from < bucket.size() && bucket[from] <= i) ++from;
    std::size_t partner = n;
    // No test of used is needed. If an equal later figure had been taken by an earlier one, that
    // earlier figure would have met i first and taken i instead.
    for (std::size_t b = from; b < bucket.size(); ++b)
      if (FiguresEqual(figures, i, bucket[b])) {
        partner = bucket[b];
        break;
      }
    if (partner < n) {
      used[partner] = true;
      merged.push_back(MergePair(*figures[i], *figures[partner]));
    } else {
      merged.push_back(MergeOne(*figures[i]));
    }
  }
}
