// Fuzz harness: the saved arrangement of a docking area, one layout line per
// input line, read into a layout tree (every window known but "Unknown"),
// measured and written back.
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
  const qtu::dock::NodePtr tree = qtu::dock::buildLayoutTree(
      qtu::dock::readLayoutLines(lines, [](const std::string& name) { return name != "Unknown"; }));
  if (!tree) return 0;
  qtu::dock::computeContainerRects(*tree);
  qtu::dock::computeFractions(*tree);
  std::vector<std::string> written;
  qtu::dock::writeLayoutLines(*tree, written);
  const qtu::dock::NodePtr docked = qtu::dock::pruneDocked(tree);
  if (docked) qtu::dock::computeContainerRects(*docked);
  return 0;
}
