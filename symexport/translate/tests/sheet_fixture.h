/*
 * Builds a symbol-model document in memory, so that tests can draw a page without reading a
 * design. The constructor sets up library, symbol, view and first page; the helpers then add
 * symbols, pages, nets, elements and connectors to it. Items are handed over to their page or
 * symbol, and the helpers return references to them for further changes. Coordinates are stored as
 * given, without scaling.
 */
#pragma once
// Small symbol-model documents for the tests of the sheet translation: a
// library "lib" with a symbol "res" (ports A at (0, 0) and B at (0, 20)) and a
// cell "top" whose view "sch" has a diagram of pages.
#include <memory>
#include <string>
#include <vector>

#include "edif/document.h"
#include "edif/sheet.h"

namespace sheet_fixture {

using Branch = std::vector<cpp::CPoint>;

// The raw pointers lead into objects held through `document`, so neither they nor references
// returned by the helpers may be used after the Sheet is gone.
struct Sheet {
  Sheet() {
    // The library comes first because AddSymbol works through this pointer.
    library = &document.insertLib(std::make_shared<edif::CLibrary>("lib"));
    symbol = &AddSymbol("res", {{"A", {0, 0}}, {"B", {0, 20}}});
    edif::CCell& cell = library->insertCell(std::make_shared<edif::CCell>("top"));
    view = &cell.insertView(std::make_shared<edif::CView>("sch"));
    view->SetType(edif::CView::kSchematic);
    auto diagram = std::make_shared<edif::CDiagram>();
    view->SetDiagram(diagram);
    page = &diagram->push_back_page(std::make_shared<edif::CPage>("1"));
  }

  // A symbol of its own cell, its ports at their connection points.
  edif::CSymbol& AddSymbol(const std::string& name, const std::vector<std::pair<std::string, cpp::CPoint>>& ports) {
    // Cell and symbol share the name and the view is called "symbol"; AddElem relies on exactly
    // this scheme to refer to a symbol.
    edif::CCell& cell = library->insertCell(std::make_shared<edif::CCell>(name));
    edif::CView& symbolView = cell.insertView(std::make_shared<edif::CView>("symbol"));
    edif::CSymbol& added = symbolView.insertSymbol(std::make_shared<edif::CSymbol>(name));
    for (const auto& [portName, point] : ports) {
      auto port = edif::CreatePort(portName);
      port->SetConnection(point);
      added.takeoverItem(std::move(port), edif::kNoItem);
    }
    return added;
  }

  edif::CPage& AddPage() {
    // Pages are named by count, so the first added page is "2". The member `page` stays on the
    // first one; pass the new page as `on` to draw there.
    return view->GetDiagram()->push_back_page(std::make_shared<edif::CPage>(std::to_string(view->GetDiagram()->PageCount() + 1)));
  }

  // A net of one subnet per entry of `subnets`.
  edif::CNet& AddNet(const std::string& name, const std::vector<std::vector<Branch>>& subnets, bool bus = false,
                     edif::CPage* on = nullptr) {
    auto net = std::make_unique<edif::CNet>(name, "", "", bus ? 4 : 0, false);
    for (const std::vector<Branch>& branches : subnets) {
      // Each subnet repeats the net's name and can hold several branches, each a chain of points.
      auto subnet = std::make_shared<edif::CSubNet>(name);
      for (const Branch& branch : branches) subnet->insertBranch(branch);
      net->insertSubnet(subnet);
    }
    // The cast is sound because the item handed back is the CNet just passed in.
    return static_cast<edif::CNet&>(*(on ? on : page)->takeoverItem(std::move(net), edif::kNoItem));
  }

  edif::CElem& AddElem(const cpp::CPoint& origin, const std::string& symbolName = "res", edif::CPage* on = nullptr) {
    // The symbol is referred to by names alone and no pins are made; a test that needs them adds
    // port instances itself.
    auto elem = std::make_unique<edif::CElem>();
    elem->SetLibrary("lib");
    elem->SetCell(symbolName);
    elem->SetView("symbol");
    elem->SetSymbolName(symbolName);
    elem->SetOrigin(origin);
    return static_cast<edif::CElem&>(*(on ? on : page)->takeoverItem(std::move(elem), edif::kNoItem));
  }

  edif::COffPageConnector& AddConnector(const cpp::CPoint& origin, const std::string& reference = "",
                                        edif::CPage* on = nullptr) {
    auto connector = std::make_unique<edif::COffPageConnector>("IOPORT", origin, 0);
    // An empty reference, the default, gives a connector without a port name.
    connector->SetReference(reference);
    return static_cast<edif::COffPageConnector&>(*(on ? on : page)->takeoverItem(std::move(connector), edif::kNoItem));
  }

  edif::CEdifDocument document;
  edif::CLibrary* library = nullptr;
  edif::CSymbol* symbol = nullptr;
  edif::CView* view = nullptr;
  edif::CPage* page = nullptr;
};

}  // namespace sheet_fixture
