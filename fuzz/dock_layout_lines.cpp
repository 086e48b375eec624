// Fuzz harness: the saved arrangement of a docking area, one layout line per
// input line, read into a layout tree (every window known but "Unknown"),
// measured and written back; then read again over a default arrangement of
// four windows, which places every window the lines did not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../widgets/dock/tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const auto known = [](const std::string& name) { return name != "Unknown"; };
  const std::vector<std::string> defaults = {"Pins,1,0 0 200 400,Docked,02", "Symbol,1,200 0 600 400,Docked,12",
                                             "Properties,1,0 400 200 200,Docked,03",
                                             "Console,1,200 400 600 200,Docked,13"};
  const qtu::dock::NodePtr placed = qtu::dock::normalizeTree(qtu::dock::buildLayoutTree(
      qtu::dock::readLayoutLines(lines, known), qtu::dock::readLayoutLines(defaults, known)));
  if (placed) {
    std::vector<std::string> all;
    qtu::dock::writeLayoutLines(*placed, all);
  }
  const qtu::dock::NodePtr tree = qtu::dock::buildLayoutTree(qtu::dock::readLayoutLines(lines, known));
  if (!tree) return 0;
  qtu::dock::computeContainerRects(*tree);
  qtu::dock::computeFractions(*tree);
  std::vector<std::string> written;
  qtu::dock::writeLayoutLines(*tree, written);
  const qtu::dock::NodePtr docked = qtu::dock::pruneDocked(tree);
  if (docked) qtu::dock::computeContainerRects(*docked);
  return 0;
}
