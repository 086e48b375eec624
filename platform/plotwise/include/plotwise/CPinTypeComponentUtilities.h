#pragma once
// The pin-type component file (docs/project-files.md): one section per pin
// direction, each listing component keys "partition:definition", one a line.
//
//   direction  0 Input, 1 Output, 2 Bidirectional, 3 Tristate, 4 Analog,
//              5 OpenCollector, 6 OpenEmitter
#include <map>
#include <string>
#include <vector>

namespace NProjectTools {

class CPinTypeComponentUtilities {
 public:
  using DirectionTable = std::map<int, std::vector<std::string>>;

  CPinTypeComponentUtilities() = default;

  // Reads the file. Every direction whose section lists at least one key gets
  // an entry; a key line is taken whole (a line "key=value" counts as the
  // key "key"). False when the file cannot be read; `problem` (when given)
  // then says why.
  bool load(const std::string& path, std::string* problem = nullptr);
  const DirectionTable& GetDirections() const { return m_directions; }

  // The section name of a direction ("" for a number outside 0 to 6).
  static const char* SectionName(int direction);

 private:
  DirectionTable m_directions;
};

}  // namespace NProjectTools
