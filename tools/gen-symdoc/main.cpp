// gen-symdoc -s <n> [-pcb] <file>: writes a symbol editor temporary file whose
// top-level library "demo" holds n symbols marked as the project's, each
// with a box, a polyline, an arc, a free text, a name label, eight pins (one
// of them the bus pin D[1:0]) and five attributes, one of them with two
// displays. For the export benchmarks. With -pcb the symbols are PCB
// symbols: a DEVICE attribute, and pins carrying their pin numbers and swap
// groups, so that a parts-database file of them holds every symbol.
//
// gen-symdoc -p <n> [-P <pages>] <file>: a design whose schematic "top"
// holds n objects (elements, nets and off-page connectors), on one page or
// spread over several: elements of the four symbols of its library in rows
// of 100, a two-segment net from each element's output to the next one's
// input (a bus every 100 elements), an off-page connector on every 50th net.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "edif/document.h"
#include "edif/sheet.h"
#include "edif/tempfile.h"

namespace {

constexpr int kUnit = 254;  // editor units per file unit

template <class Item>
Item& Add(edif::CSymbol& symbol, std::unique_ptr<Item> item) {
  return static_cast<Item&>(*symbol.takeoverItem(std::move(item), edif::kNoItem));
}

// The pin-number and swap-group attributes of a PCB symbol's port.
void MarkPcbPort(edif::CPort& port, const std::string& pinNumbers, const std::string& swapGroups,
                 const std::string& pinNumber) {
  auto& attributes = port.GetAttributes();
  attributes.insertAttribute(edif::CAttribute("PFD_PINNUMBERS", pinNumbers, 1, 0, false, 0));
  attributes.insertAttribute(edif::CAttribute("PFD_SWAPGROUPS", swapGroups, 1, 0, false, 0));
  if (!pinNumber.empty()) attributes.insertAttribute(edif::CAttribute("PFD_PINNUMBER", pinNumber, 0, 0, false, 0));
}

void AddSymbol(edif::CLibrary& library, int index, bool pcb) {
  const std::string name = "S" + std::to_string(index);
  edif::CSymbol& symbol = library.insertCell(std::make_shared<edif::CCell>(name))
                              .insertView(std::make_shared<edif::CView>(name))
                              .insertSymbol(std::make_shared<edif::CSymbol>(name));
  symbol.OutlineSet(cpp::CBox(0, 0, 60 * kUnit, 100 * kUnit));
  symbol.GetAttributes().insertAttribute(edif::CAttribute("PFD_LOCAL_SYMBOL", "1", 1, 0, false, 0));
  symbol.GetAttributes().insertAttribute(edif::CAttribute("REFDES", "U?", 0, 0, true, 1));
  symbol.GetAttributes().insertAttribute(edif::CAttribute("VALUE", "v" + std::to_string(index), 2, 0, true, 1));
  edif::CAttribute part("PART", "p", 2, 0, true, 1);
  part.AddDisplay("q", 3);
  symbol.GetAttributes().insertAttribute(part);
  symbol.GetAttributes().insertAttribute(edif::CAttribute("PKG_TYPE", "dip", 0, 0, false, 0));
  if (pcb) {
    symbol.SetPCB(true);
    symbol.GetAttributes().insertAttribute(edif::CAttribute("DEVICE", "DEV" + std::to_string(index), 2, 0, false, 0));
  }

  Add(symbol, edif::CreateRect(cpp::CBox(10 * kUnit, 0, 50 * kUnit, 100 * kUnit)));
  Add(symbol, edif::CreateLine({{20 * kUnit, 10 * kUnit}, {30 * kUnit, 20 * kUnit}, {40 * kUnit, 10 * kUnit}}));
  Add(symbol, edif::CreateArc({20 * kUnit, 50 * kUnit}, {30 * kUnit, 60 * kUnit}, {40 * kUnit, 50 * kUnit}, 0.5));
  auto note = edif::CreateText("note", {30 * kUnit, 80 * kUnit});
  Add(symbol, std::move(note));
  auto label = edif::CreateText(name, {30 * kUnit, 105 * kUnit});
  label->SetType(edif::IText::kSymbolLabel);
  Add(symbol, std::move(label));
  auto valueLabel = edif::CreateText("VALUE", {30 * kUnit, -5 * kUnit});
  valueLabel->SetType(edif::IText::kProperty);
  Add(symbol, std::move(valueLabel));

  for (int pin = 0; pin < 7; ++pin) {
    const bool left = pin < 4;
    const std::string portName = (left ? "I" : "O") + std::to_string(pin);
    auto port = edif::CreatePort(portName);
    port->SetConnection({left ? 0 : 60 * kUnit, (10 + 20 * (pin % 4)) * kUnit});
    port->SetAngle(left ? 180 : 0);
    port->SetLength(10 * kUnit);
    port->GetAttributes().insertAttribute(edif::CAttribute("#", std::to_string(pin + 1), 2, 0, true, 1));
    if (pcb) {
      const std::string number = std::to_string(pin + 1);
      MarkPcbPort(*port, portName + " " + number, portName + (left ? " IN" : " NOSWAP"), number);
    }
    Add(symbol, std::move(port));
  }
  auto bus = edif::CreatePort("D[1:0]");
  bus->SetConnection({60 * kUnit, 90 * kUnit});
  bus->SetLength(10 * kUnit);
  if (pcb) MarkPcbPort(*bus, "D<1> 8,D<0> 9", "D<1> D,D<0> D", "");
  Add(symbol, std::move(bus));
}

// --- Sheets

constexpr int kRow = 100;  // elements per row

// Four symbols of 4 x 2 units: input A and B on the left, output Y on the right.
std::vector<edif::CSymbol*> AddSheetSymbols(edif::CLibrary& library) {
  std::vector<edif::CSymbol*> symbols;
  for (int s = 0; s < 4; ++s) {
    const std::string name = "G" + std::to_string(s);
    edif::CSymbol& symbol = library.insertCell(std::make_shared<edif::CCell>(name))
                                .insertView(std::make_shared<edif::CView>(name))
                                .insertSymbol(std::make_shared<edif::CSymbol>(name));
    symbol.OutlineSet(cpp::CBox(0, 0, 4 * kUnit, 2 * kUnit));
    symbol.GetAttributes().insertAttribute(edif::CAttribute("PFD_LOCAL_SYMBOL", "1", 1, 0, false, 0));
    symbol.GetAttributes().insertAttribute(edif::CAttribute("REFDES", "U?", 2, 0, true, 1));
    Add(symbol, edif::CreateRect(cpp::CBox(0, 0, 4 * kUnit, 2 * kUnit)));
    const struct {
      const char* name;
      cpp::CPoint at;
      int angle;
    } pins[] = {{"A", {-2 * kUnit, kUnit}, 0}, {"B", {-2 * kUnit, 2 * kUnit}, 0}, {"Y", {6 * kUnit, kUnit}, 180}};
    int number = 1;
    for (const auto& pin : pins) {
      auto port = edif::CreatePort(pin.name);
      port->SetConnection(pin.at);
      port->SetAngle(pin.angle);
      port->SetLength(2 * kUnit);
      port->GetAttributes().insertAttribute(edif::CAttribute("#", std::to_string(number++), 2, 0, true, 1));
      Add(symbol, std::move(port));
    }
    symbols.push_back(&symbol);
  }
  return symbols;
}

template <class Item>
Item& Place(edif::CPage& page, std::unique_ptr<Item> item) {
  return static_cast<Item&>(*page.takeoverItem(std::move(item), edif::kNoItem));
}

// One page of `objects` objects; `first` numbers its elements and nets.
void AddSheetPage(edif::CDiagram& diagram, const std::vector<edif::CSymbol*>& symbols, long objects, long first) {
  const long rows = objects / (2 * kRow) + 1;
  edif::CPage& page = diagram.push_back_page(std::make_shared<edif::CPage>(std::to_string(diagram.PageCount() + 1)));
  page.SetPageSize(cpp::CBox(0, 0, (kRow + 1) * 10 * kUnit, static_cast<int>((rows + 1) * 6 * kUnit)));
  long count = 0;
  long nets = 0;
  for (long i = 0; count < objects; ++i) {
    const long number = first + i;
    const edif::CSymbol& symbol = *symbols[static_cast<std::size_t>(i % 4)];
    const cpp::CPoint origin(static_cast<int>((i % kRow) * 10 + 4) * kUnit, static_cast<int>((i / kRow) * 6 + 2) * kUnit);
    auto elem = std::make_unique<edif::CElem>(symbol);
    elem->SetLibrary("demo");
    elem->SetCell(symbol.NameGet());
    elem->SetView(symbol.NameGet());
    elem->SetSymbolName(symbol.NameGet());
    elem->SetOrigin(origin);
    elem->SetInstanceName("I" + std::to_string(number));
    elem->GetAttributes().insertAttribute(edif::CAttribute("REFDES", "U" + std::to_string(number), 2, 0, true, 1));
    Place(page, std::move(elem));
    if (++count == objects || i % kRow == 0) continue;

    // From the previous element's output to this one's input, in two segments.
    const int y = origin.y + kUnit;
    const cpp::CPoint from(origin.x - 4 * kUnit, y), middle(origin.x - 3 * kUnit, y), to(origin.x - 2 * kUnit, y);
    const bool bus = i % kRow == 1;  // one bus per row
    const std::string name = bus ? "BUS" + std::to_string(number) + "[1:0]" : "N" + std::to_string(number);
    auto net = std::make_unique<edif::CNet>(name, "", "", bus ? 2 : 0, false);
    auto subnet = std::make_shared<edif::CSubNet>(name);
    subnet->insertBranch({from, middle, to});
    net->insertSubnet(subnet);
    Place(page, std::move(net));
    ++nets;
    if (++count == objects || nets % 50 != 0) continue;
    Place(page, std::make_unique<edif::COffPageConnector>("IOPORT", middle, 0)).SetPortName(name);
    ++count;
  }
}

long Count(const char* text, long most, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > most) {
    std::cerr << "gen-symdoc: the number of " << what << " is from 1 to " << most << "\n";
    std::exit(2);
  }
  return value;
}

int Usage() {
  std::cerr << "usage: gen-symdoc -s <symbols> [-pcb] <file>\n"
               "       gen-symdoc -p <objects> [-P <pages>] <file>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  edif::CEdifDocument document;
  document.SetTopLevelLib("demo");
  edif::CLibrary& library = document.insertLib(std::make_shared<edif::CLibrary>("demo"));
  if ((args.size() == 3 || (args.size() == 4 && args[2] == "-pcb")) && args[0] == "-s") {
    const long count = Count(argv[2], 1000000, "symbols");
    for (int i = 0; i < count; ++i) AddSymbol(library, i, args.size() == 4);
  } else if ((args.size() == 3 || (args.size() == 5 && args[2] == "-P")) && args[0] == "-p") {
    const long objects = Count(argv[2], 10000000, "objects");
    const long pages = args.size() == 5 ? Count(argv[4], objects, "pages") : 1;
    document.SetPinSpacing(kUnit);
    document.SetTopLevelCell("top");
    const std::vector<edif::CSymbol*> symbols = AddSheetSymbols(library);
    edif::CView& view = library.insertCell(std::make_shared<edif::CCell>("top"))
                            .insertView(std::make_shared<edif::CView>("top"));
    view.SetType(edif::CView::kSchematic);
    auto diagram = std::make_shared<edif::CDiagram>();
    view.SetDiagram(diagram);
    for (long p = 0; p < pages; ++p) {
      const long share = objects / pages + (p < objects % pages ? 1 : 0);
      AddSheetPage(*diagram, symbols, share, 1 + p * (objects / pages + 1));
    }
  } else {
    return Usage();
  }
  std::string message;
  if (!edif::writeTempFile(document, args.back(), false, message)) {
    std::cerr << message << "\n";
    return 1;
  }
  return 0;
}
