/*
 * Builds the sheet, its two symbols and the optional wir and PCB data files as text in memory,
 * then writes them under one folder. Each text is collected record by record in a Records object.
 * The files must agree with one another: the sheet numbers its instances from 1 and alternates the
 * two symbols, and the wir and PCB data files repeat those names, symbols and pin counts by the
 * same rules instead of reading the sheet. A change to the instance numbering or to a symbol's
 * pins therefore has to be made in each of them.
 */
#include "synthetic_sheet.h"

#include <filesystem>

#include "port/textfile.h"

namespace gensheet {

namespace {

// Appends records as the saver writes them: fields after single blanks, CR LF.
class Records {
 public:
  // Takes a line without its ending and returns the object itself, so that calls chain in the
  // order of the records.
  Records& operator()(const std::string& line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  // A non-const reference, so that a caller can move the finished text out.
  std::string& Text() { return text_; }

 private:
  std::string text_;
};

std::string N(long long value) { return std::to_string(value); }

// lastId is written ahead of the objects, so the caller passes a bound computed beforehand.
void Header(Records& r, const std::string& name, int width, int height, long long lastId) {
  r("V 52")("K 1234567891 " + name)("|R 10:30:0_1-2-15")("D 0 0 " + N(width) + " " + N(height))("Y 0")("Z 2")(
      "i " + N(lastId));
}

// The last pin is the output on the right, the others are inputs on the left. Each runs from the
// outer edge (0 or 100) to the body box, which spans 20 to 80.
std::string Symbol(const std::string& name, int pins) {
  Records r;
  Header(r, name, 100, 100, pins + 10);
  r("U 10 110 10 0 1 0 REFDES=U?")("|TVRNT 2 20 120 0 1")("|FNTSTL -1 1");
  r("U 10 -10 10 0 1 3 PKG_TYPE=DIP14");
  r("b 20 0 80 100")("Q 0 0 0")("|GRPHSTL -1 1 0 1");
  r("T 30 50 10 0 1 " + name)("|TVRNT 1 30 50 0 1")("|FNTSTL 255 2");
  for (int pin = 1; pin <= pins; ++pin) {
    // Spreads the pins evenly over the height of 100: y is 25, 50, 75 for three pins and 33, 66
    // for two. Multiplying first keeps the integer division from giving 0.
    const int y = pin * 100 / (pins + 1);
    const bool output = pin == pins;
    r("P " + N(pin) + (output ? " 100 " : " 0 ") + N(y) + (output ? " 80 " : " 20 ") + N(y) +
      (output ? " 1 3 0" : " 0 2 0"));
    r("Q 0 0 0")("|GRPHSTL -1 0 0 1");
    r("L 25 " + N(y) + " 8 0 1 0 1 0 P" + N(pin));
    r("A 25 " + N(y + 5) + " 8 0 1 3 #=" + N(pin));
  }
  r("E ");
  return r.Text();
}

}  // namespace

std::string MakeSheet(std::size_t objects) {
  Records r;
  long long id = 1;
  // An instance takes one id and a net four, so 1000 objects use 250 + 4 * 250 = 1250 ids, well
  // below the 8010 stated here.
  Header(r, "gen", 100000, 100000, static_cast<long long>(objects) * 8 + 10);
  r("U 10 10 10 0 1 0 TITLE=Generated sheet")("|TVRNT 2 10 20 0 1");
  // The saver writes figures, then instances, then nets: the object cycle is
  // laid out in that order.
  const std::size_t quarter = objects / 4;
  // The remainder goes to the first kinds: 10 objects give 3 boxes, 3 texts, 2 instances and 2
  // nets.
  const std::size_t counts[4] = {quarter + (objects % 4 > 0), quarter + (objects % 4 > 1),
                                 quarter + (objects % 4 > 2), quarter};
  for (std::size_t k = 0; k < counts[0]; ++k) {  // boxes with a graph style
    // Each kind fills a grid of 1000 columns, 100 apart: k = 1234 lands at x = 23400, y = 100.
    // Texts and nets are shifted by 60 and 80 within the cell.
    const long long x = static_cast<long long>(k % 1000) * 100;
    const long long y = static_cast<long long>(k / 1000) * 100;
    r("b " + N(x) + " " + N(y) + " " + N(x + 50) + " " + N(y + 50))("Q 1 0 0")("|GRPHSTL -1 0 0 1");
  }
  for (std::size_t k = 0; k < counts[1]; ++k) {  // texts with two variants
    const long long x = static_cast<long long>(k % 1000) * 100;
    const long long y = static_cast<long long>(k / 1000) * 100 + 60;
    r("T " + N(x) + " " + N(y) + " 12 0 1 note " + N(static_cast<long long>(k)));
    r("|TVRNT 2 " + N(x) + " " + N(y + 10) + " 0 1")("|TVRNT 3 " + N(x) + " " + N(y + 20) + " 0 1");
    r("Q 0 0 0")("|FNTSTL -1 2");
  }
  for (std::size_t k = 0; k < counts[2]; ++k) {  // instances
    const long long x = static_cast<long long>(k % 1000) * 100;
    const long long y = static_cast<long long>(k / 1000) * 100;
    // Boxes and texts take no ids, so the instances get 1 to n without gaps. The names $1I1, $1I2
    // and so on in the other two files depend on this.
    const long long instance = id++;
    const std::string symbol = k % 2 == 0 ? "gen_and2" : "gen_buf";
    r("I " + N(instance) + " " + symbol + " 1 " + N(x) + " " + N(y) + " 0 1 $1I" + N(instance));
    r("L " + N(x) + " " + N(y + 40) + " 10 0 1 0 1 0 U" + N(instance))("|FNTSTL -1 1");
    r("A " + N(x) + " " + N(y + 30) + " 10 0 1 3 PARTNO=74HC08")("|TVRNT 2 " + N(x) + " " + N(y + 20) + " 0 1");
    r("X 3 3");
    r("C " + N(instance) + " " + N(id) + " 1 1")("C " + N(instance) + " " + N(id + 1) + " 2 2");
  }
  for (std::size_t k = 0; k < counts[3]; ++k) {  // nets
    const long long x = static_cast<long long>(k % 1000) * 100;
    const long long y = static_cast<long long>(k / 1000) * 100 + 80;
    const long long net = id++;
    id += 3;  // the joints' ids; segments name a joint by its position in the net
    r("N " + N(net))("Q 2 0 0");
    r("J " + N(x) + " " + N(y) + " 0")("J " + N(x + 50) + " " + N(y) + " 1")("J " + N(x + 100) + " " + N(y) + " 0");
    // The bus runs from the first joint to the second and the single net from the second to the
    // third, so they meet in the middle.
    r("B 1 2")("L " + N(x + 10) + " " + N(y + 5) + " 10 0 1 1 1 0 D" + N(net) + "[3:0]");
    r("S 2 3")("L " + N(x + 60) + " " + N(y + 5) + " 10 0 1 1 1 0 N" + N(net));
    r("A " + N(x + 60) + " " + N(y + 10) + " 10 0 1 0 NET_ATTR=" + N(net));
  }
  r("E ");
  // Text() returns a reference, so without the move the whole sheet would be copied.
  return std::move(r.Text());
}

namespace {
// The instances of MakeSheet: ids 1 to n, gen_and2 (3 pins) and gen_buf (2 pins) in turn.
std::size_t InstanceCount(std::size_t objects) { return objects / 4 + (objects % 4 > 2); }
const char* InstanceSymbol(std::size_t k) { return k % 2 == 0 ? "gen_and2" : "gen_buf"; }
}  // namespace

std::string MakeWirFile(std::size_t objects) {
  Records r;
  for (std::size_t k = 0; k < InstanceCount(objects); ++k)
    r("I $1I" + N(static_cast<long long>(k + 1)) + " " + InstanceSymbol(k) + " 1 0 0");
  return std::move(r.Text());
}

// 1000 objects have 250 instances, half with three pins and half with two, so 625 pin entries.
std::string MakePcbDataFile(std::size_t objects) {
  Records r;
  for (std::size_t k = 0; k < InstanceCount(objects); ++k) {
    const std::string key = "$1I" + N(static_cast<long long>(k + 1));
    r("C " + key)("A REFDES=U" + N(static_cast<long long>(k + 1)));
    // Must match the pin counts that MakeSymbols passes to Symbol.
    const int pins = k % 2 == 0 ? 3 : 2;
    for (int pin = 1; pin <= pins; ++pin) r("P " + key + "\\P" + N(pin))("A #=" + N(pin));
  }
  return std::move(r.Text());
}

std::vector<std::pair<std::string, std::string>> MakeSymbols() {
  return {{"gen_and2.1", Symbol("gen_and2", 3)}, {"gen_buf.1", Symbol("gen_buf", 2)}};
}

bool WriteProject(const std::string& folder, std::size_t objects, std::string& error, bool pcbData) {
  // With an error code the calls do not throw; whether the project was written is judged by the
  // files below.
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(folder) / "sch", made);
  std::filesystem::create_directories(std::filesystem::path(folder) / "sym", made);
  std::vector<std::pair<std::string, std::string>> files = {{"sch/gen.1", MakeSheet(objects)}};
  for (auto& symbol : MakeSymbols()) files.emplace_back("sym/" + symbol.first, std::move(symbol.second));
  if (pcbData) {
    std::filesystem::create_directories(std::filesystem::path(folder) / "wir", made);
    std::filesystem::create_directories(std::filesystem::path(folder) / "pcb", made);
    files.emplace_back("wir/gen.1", MakeWirFile(objects));
    files.emplace_back("pcb/gen.oat", MakePcbDataFile(objects));
  }
  // Stops at the first file that fails; those already written stay in place.
  for (const auto& [name, text] : files) {
    port::AtomicFile file((std::filesystem::path(folder) / name).string());
    if (file.IsOpen()) file.Write(text);
    // Asking IsOpen again lets a failed open and a failed commit share one error path.
    if (!file.IsOpen() || !file.Commit()) {
      error = (std::filesystem::path(folder) / name).string() + ": " + file.Error();
      return false;
    }
  }
  return true;
}

}  // namespace gensheet
