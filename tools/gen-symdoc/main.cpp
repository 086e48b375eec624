// gen-symdoc -s <n> <file>: writes a symbol editor temporary file whose
// top-level library "demo" holds n symbols marked as the project's, each
// with a box, a polyline, an arc, a free text, a name label, eight pins (one
// of them the bus pin D[1:0]) and five attributes, one of them with two
// displays. For the export benchmarks.
#include <cstdlib>
#include <iostream>
#include <string>

#include "edif/document.h"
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

}  // namespace

int main(int argc, char** argv) {
  const bool pcb = argc == 5 && std::string(argv[3]) == "-pcb";
  if ((argc != 4 && !pcb) || std::string(argv[1]) != "-s") {
    std::cerr << "usage: gen-symdoc -s <symbols> [-pcb] <file>\n";
    return 2;
  }
  const long count = std::strtol(argv[2], nullptr, 10);
  if (count < 1 || count > 1000000) {
    std::cerr << "gen-symdoc: the number of symbols is from 1 to 1000000\n";
    return 2;
  }
  edif::CEdifDocument document;
  document.SetTopLevelLib("demo");
  edif::CLibrary& library = document.insertLib(std::make_shared<edif::CLibrary>("demo"));
  for (int i = 0; i < count; ++i) AddSymbol(library, i, pcb);
  std::string message;
  if (!edif::writeTempFile(document, argv[argc - 1], false, message)) {
    std::cerr << message << "\n";
    return 1;
  }
  return 0;
}
