// Random hand-made projects through the update and the export, three trips
// each: the instances stay where the sheet has them, every pin stays on the
// nets the sheet states, attributes added by hand to nets keep their place,
// the trips say nothing, and from the first export on the sheets are written
// byte for byte the same. The projects mix symbol files of both resolutions
// (V 53 and V 54), second forms (sym/<name>.2), pins that lie inside a wire
// segment where the sheet states them on that wire, and hand attributes on
// nets. SKEDRA_RANDOM_SEEDS=<first>:<count> (scripts/random-symexport) runs
// other and more seeds than the few dozen of a normal run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/exporter.h"
#include "testkit/random_seeds.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHighResolutionScale = 25400;  // file units of a V 54 symbol to one of a V 53 symbol

// One symbol form: its box and its pins (left pins at even heights, right
// pins at odd ones, so that no wire of a right pin runs along a left pin's).
struct Form {
  std::string name;  // of the cell
  int number = 1;
  bool highResolution = false;
  int width = 20;
  int height = 20;
  std::vector<int> left;   // y of each left pin
  std::vector<int> right;  // y of each right pin
  int FirstPinId() const { return number == 1 ? 1 : 11; }  // a second form numbers its pins apart
};

std::string SymbolFile(const Form& form) {
  const int s = form.highResolution ? kHighResolutionScale : 1;
  std::ostringstream out;
  out << "V " << (form.highResolution ? 54 : 53) << "\r\nK 1 " << form.name << "\r\nD 0 " << form.height * s << " "
      << form.width * s << " 0\r\nY 0\r\nZ 0\r\ni 40\r\n";
  out << "U 0 0 " << 10 * s << " 0 1 0 REFDES=U?\r\n";
  out << "b 0 0 " << form.width * s << " " << form.height * s << "\r\n";
  int id = form.FirstPinId();
  for (const int y : form.left) {
    out << "P " << id << " " << -10 * s << " " << y * s << " 0 " << y * s << " 0 2 0\r\n";
    out << "A " << -10 * s << " " << y * s << " " << 10 * s << " 0 1 0 #=" << id << "\r\n";
    ++id;
  }
  for (const int y : form.right) {
    out << "P " << id << " " << (form.width + 10) * s << " " << y * s << " " << form.width * s << " " << y * s
        << " 0 3 0\r\n";
    out << "A " << (form.width + 10) * s << " " << y * s << " " << 10 * s << " 0 1 0 #=" << id << "\r\n";
    ++id;
  }
  out << "E\r\n";
  return out.str();
}

// What a sheet states: per instance its place, per net the pins on it, and
// the attributes added to nets.
struct SheetFacts {
  std::map<std::string, std::string> places;     // designator -> symbol, number, x, y, orientation
  std::set<std::set<std::string>> nets;          // each net's pins: "designator/pin id"
  std::multiset<std::string> netAttributes;      // the A records of nets that are no REFDES
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

SheetFacts FactsOf(const std::string& sheet) {
  SheetFacts facts;
  std::map<std::string, std::set<std::string>> pinsOfNet;
  std::string designator;
  std::vector<std::pair<std::string, std::string>> pins;  // (net, pin id) of the instance being read
  std::vector<std::string> place;
  bool inNet = false;
  auto closeInstance = [&] {
    if (place.empty()) return;
    facts.places[designator] = place[2] + " " + place[3] + " " + place[4] + " " + place[5] + " " + place[6];
    for (const auto& [net, pin] : pins) pinsOfNet[net].insert(designator + "/" + pin);
    place.clear();
    pins.clear();
    designator.clear();
  };
  std::istringstream in(sheet);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = Fields(line);
    if (f.empty()) continue;
    if (f[0] == "I") {
      closeInstance();
      place = f;
      inNet = false;
    } else if (f[0] == "N") {
      closeInstance();
      inNet = true;
    } else if (f[0] == "C" && !place.empty()) {
      pins.emplace_back(f[1], f[3]);
    } else if (f[0] == "A" && !place.empty() && line.find(" REFDES=") != std::string::npos) {
      designator = line.substr(line.find(" REFDES=") + 8);
    } else if (f[0] == "A" && inNet) {
      facts.netAttributes.insert(line);
    }
  }
  closeInstance();
  for (const auto& [net, pins] : pinsOfNet) facts.nets.insert(pins);
  return facts;
}

// A random project: symbols of both resolutions and their second forms,
// one sheet of instances in rows, each right pin of an instance wired to a
// left pin of the next one (a wire that may run on past the pin, the sheet
// stating the connection at its far end), labelled nets, some with
// attributes added by hand.
class RandomProject {
 public:
  explicit RandomProject(std::uint32_t seed) : random_(seed) {}

  void Write(const fs::path& folder) {
    fs::create_directories(folder / "sym");
    fs::create_directories(folder / "sch");
    fs::create_directories(folder / "settings");
    testkit::WriteWholeFile(folder / "draw.ini", "read settings/libs.ini\n");
    testkit::WriteWholeFile(folder / "settings/libs.ini", "DIR [P] .. (rnd)\n");
    MakeForms();
    for (const Form& form : forms_)
      testkit::WriteWholeFile(folder / "sym" / (form.name + "." + std::to_string(form.number)), SymbolFile(form));
    testkit::WriteWholeFile(folder / "sch/rnd.1", Sheet());
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }

  void MakeForms() {
    const int cells = Pick(2, 4);
    for (int c = 0; c < cells; ++c) {
      for (int number = 1; number <= (Chance(50) ? 2 : 1); ++number) {
        Form form;
        form.name = "G" + std::to_string(c);
        form.number = number;
        form.highResolution = Chance(40);
        const int lefts = Pick(1, 3);
        const int rights = Pick(1, 3);
        for (int i = 0; i < lefts; ++i) form.left.push_back(2 + 4 * i);
        for (int i = 0; i < rights; ++i) form.right.push_back(4 + 4 * i);
        form.height = 4 * std::max(lefts, rights) + 4;
        form.width = 10 * Pick(1, 3);
        forms_.push_back(form);
      }
    }
  }

  std::string Sheet() {
    struct Placed {
      const Form* form;
      int id;
      int x;
      int y;
    };
    const int rows = Pick(1, 3);
    const int perRow = Pick(2, 5);
    int nextId = 1;
    std::vector<std::vector<Placed>> placed(static_cast<std::size_t>(rows));
    constexpr int kPitch = 80;  // room for the widest symbol, its pins and the wires between
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < perRow; ++i)
        placed[static_cast<std::size_t>(r)].push_back(
            {&forms_[static_cast<std::size_t>(Pick(0, static_cast<int>(forms_.size()) - 1))], nextId++, 20 + i * kPitch,
             20 + r * 40});
    std::ostringstream instances;
    std::ostringstream nets;
    std::map<int, std::vector<std::string>> connected;  // instance id -> its C records
    int user = 0;
    for (const auto& row : placed)
      for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        const Placed& from = row[i];
        const Placed& to = row[i + 1];
        const std::size_t wires = std::min(from.form->right.size(), to.form->left.size());
        for (std::size_t k = 0; k < wires; ++k) {
          if (!Chance(80)) continue;
          const int netId = nextId++;
          const int px = from.x + from.form->width + 10;
          const int py = from.y + from.form->right[k];
          const int qx = to.x - 10;
          const int qy = to.y + to.form->left[k];
          const int m = px + 2 + 2 * static_cast<int>(k);
          // Past the pin by a few units: the pin lies inside the last segment.
          const bool runsOn = Chance(30);
          const int end = runsOn ? qx + Pick(2, 8) : qx;
          std::vector<std::pair<int, int>> points{{px, py}, {m, py}};
          if (qy != py) points.emplace_back(m, qy);
          points.emplace_back(end, qy);
          nets << "N " << netId << "\r\n";
          for (std::size_t j = 0; j < points.size(); ++j) {
            const bool last = j + 1 == points.size();
            const int type = j == 0 ? 2 : last ? (runsOn ? 1 : 2) : 3;
            nets << "J " << points[j].first << " " << points[j].second << " " << type << "\r\n";
          }
          for (std::size_t j = 1; j < points.size(); ++j) nets << "S " << j << " " << j + 1 << "\r\n";
          nets << "L " << m << " " << py - 1 << " 8 0 1 0 " << (Chance(50) ? 1 : 0) << " 0 W" << netId << "\r\n";
          if (Chance(40)) {
            static const int kVisibilities[] = {0, 1, 3};
            nets << "A " << m + Pick(-3, 3) << " " << py + Pick(1, 5) << " 10 0 1 " << kVisibilities[Pick(0, 2)]
                 << " USER" << user++ << "=V" << Pick(0, 99) << "\r\n";
          }
          const int fromPin = from.form->FirstPinId() + static_cast<int>(from.form->left.size() + k);
          const int toPin = to.form->FirstPinId() + static_cast<int>(k);
          connected[from.id].push_back("C " + std::to_string(netId) + " 1 " + std::to_string(fromPin) + " 0");
          connected[to.id].push_back("C " + std::to_string(netId) + " " + std::to_string(points.size()) + " " +
                                     std::to_string(toPin) + " 0");
        }
      }
    for (const auto& row : placed)
      for (const Placed& p : row) {
        instances << "I " << p.id << " " << p.form->name << " " << p.form->number << " " << p.x << " " << p.y
                  << " 0 1 '\r\n";
        instances << "A " << p.x << " " << p.y - 2 << " 10 0 1 0 REFDES=U" << p.id << "\r\n";
        for (const std::string& record : connected[p.id]) instances << record << "\r\n";
      }
    std::ostringstream sheet;
    sheet << "V 53\r\nK 1 rnd\r\nD 0 0 " << 40 + perRow * kPitch << " " << 40 + rows * 40 << "\r\nZ 2\r\ni " << nextId
          << "\r\nU 0 0 10 0 1 0 PFD_RESERVED_SHEET=1\r\n"
          << instances.str() << nets.str() << "E\r\n";
    return sheet.str();
  }

  std::mt19937 random_;
  std::vector<Form> forms_;
};

class RandomRoundTrip : public testkit::InWorkFolder {
 protected:
  // symexport in this process: its exit code and what it said.
  static int Symexport(std::vector<const char*> args, std::string& said) {
    args.insert(args.begin(), "symexport");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = RunExporter(static_cast<int>(args.size()), args.data());
    said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return code;
  }
};

TEST_F(RandomRoundTrip, SheetsKeepWhatTheyState) {
  const testkit::SeedRange range = testkit::RandomSeeds({1, 24});
  for (std::uint32_t seed = range.first; seed - range.first < range.count; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const fs::path project = folder_ / ("s" + std::to_string(seed));
    RandomProject(seed).Write(project);
    const std::string original = testkit::ReadWholeFile(project / "sch/rnd.1");
    const std::string name = project.filename().string();
    std::string first;
    bool failed = false;
    for (int round = 1; round <= 3 && !failed; ++round) {
      std::string said;
      const std::string document = name + "." + std::to_string(round) + ".tmp";
      int code = Symexport({"-update", name.c_str(), "-fullimport", "-file", document.c_str()}, said);
      failed = code != 0 || !said.empty();
      EXPECT_EQ(code, 0) << said;
      EXPECT_EQ(said, "") << "update, round " << round;
      code = Symexport({"-export", name.c_str(), "-file", document.c_str(), "-notimestamp"}, said);
      failed = failed || code != 0 || !said.empty();
      EXPECT_EQ(code, 0) << said;
      EXPECT_EQ(said, "") << "export, round " << round;
      const std::string sheet = testkit::ReadWholeFile(project / "sch/rnd.1");
      if (round == 1) {
        first = sheet;
        const SheetFacts before = FactsOf(original);
        const SheetFacts after = FactsOf(sheet);
        EXPECT_EQ(after.places, before.places);
        EXPECT_EQ(after.nets, before.nets);
        EXPECT_EQ(after.netAttributes, before.netAttributes);
        failed = failed || after.places != before.places || after.nets != before.nets ||
                 after.netAttributes != before.netAttributes;
      } else {
        EXPECT_EQ(sheet, first) << "round " << round;
        failed = failed || sheet != first;
      }
    }
    if (failed) {
      ADD_FAILURE() << "seed " << seed << ", the project as made:\n" << original;
      return;  // the folder is kept with the seed's project
    }
    fs::remove_all(project);
    fs::remove(folder_ / (name + ".1.tmp"));
    fs::remove(folder_ / (name + ".2.tmp"));
    fs::remove(folder_ / (name + ".3.tmp"));
  }
}

}  // namespace
