/*
 * Opens symbols in document views, grabs the widget as an image and checks the drawing by its
 * pixels; a last test checks when a view counts as read-only. Open() creates a symbol through the
 * host, replaces its content and shows the view at a fixed size, so the pixel positions in the
 * tests are known. Symbols come from a test file or are built in memory.
 */
#include "editor_gui/DocumentView.h"

#include <QImage>

#include <cmath>
#include <filesystem>

#include <unistd.h>

#include "editor/FileMode.h"
#include "editor/Library.h"
#include "port/process.h"
#include "testkit/test_files.h"
#include "editor_test/gui.h"

namespace {

class DocumentView : public guitest::ViewFixture {
 protected:
  // Opens the symbol in a new view of 400 by 300 pixels and shows it.
  symedit::KDocumentView& Open(const std::shared_ptr<edif::CSymbol>& symbol) {
    EXPECT_TRUE(symedit::exec_symedit_newsymbol(symbol->NameGet()));
    // The host appended this view while the line above ran, so it is the last one.
    symedit::KDocumentView& view = *host->views.back();
    // The new symbol is empty; the given one replaces it under the same name.
    view.GetSymeditDocument()->replaceSymbol(symbol->NameGet(), symbol);
    view.widget()->setGeometry(0, 0, 400, 300);
    view.widget()->show();
    view.activate();
    return view;
  }
};

TEST_F(DocumentView, DrawsTheOpenSymbolFittedInsideTheWidget) {
  const auto symbol = guitest::ReadSymbol(SKEDRA_TEST_DATA "/and2.sym");
  ASSERT_NE(symbol, nullptr);
  symedit::KDocumentView& view = Open(symbol);

  const symedit::CSeDocument* document = view.GetSymeditDocument();
  EXPECT_EQ(instance->getActiveDocument(), document);
  ASSERT_NE(document->activeSymbolPtr(), nullptr);
  EXPECT_EQ(document->activeSymbolPtr()->NameGet(), "and2");
  int pins = 0;
  // Each successful cast adds true, that is 1, so the sum is the number of ports among the items.
  for (const auto& item : document->activeSymbolPtr()->GetItems()) pins += dynamic_cast<edif::CPort*>(item.get()) != nullptr;
  EXPECT_EQ(pins, 3);

  // y grows upward in the document: its top edge is the outline's largest y.
  const cpp::CBox outline = symbol->OutlineGet();
  // The document's smallest x and largest y become the widget's top left corner. Were y not turned
  // over, the rectangle would have a negative height and isValid() would fail.
  const QRectF mapped(view.mapToWidget({outline.GetMinX(), outline.GetMaxY()}),
                      view.mapToWidget({outline.GetMaxX(), outline.GetMinY()}));
  EXPECT_TRUE(mapped.isValid());
  EXPECT_TRUE(QRectF(view.widget()->rect()).contains(mapped)) << mapped.x() << " " << mapped.y();

  const QImage grab = view.widget()->grab().toImage();
  const QColor outlinePen(0, 0, 160);
  // The probe sits halfway down the left edge of the outline.
  const int y = static_cast<int>(std::lround(mapped.center().y()));
  const int x = static_cast<int>(std::lround(mapped.left()));
  bool found = false;
  // Rounding can put the line a pixel or so off, so five columns from x - 2 to x + 2 are tried;
  // the colour itself must match exactly.
  for (int dx = -2; dx <= 2 && !found; ++dx) found = grab.pixelColor(x + dx, y) == outlinePen;
  EXPECT_TRUE(found) << "no outline pen near " << x << "," << y;
  const QColor background(255, 255, 255);
  // A fitted drawing leaves a margin, so the corner pixels keep the background; 399 and 299 are
  // the last column and row of a 400 by 300 widget.
  for (const QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299)})
    EXPECT_EQ(grab.pixelColor(corner), background) << corner.x() << "," << corner.y();

  // For a reviewer: the drawing as the test saw it.
  const std::filesystem::path shots = std::filesystem::path(SKEDRA_BIN_DIR).parent_path() / "screenshots";
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(grab.save(QString::fromStdString((shots / "symbol-view.png").string())));
}

TEST_F(DocumentView, DrawsOnlyTheTextsOfTheActiveVariant) {
  auto symbol = std::make_shared<edif::CSymbol>("V");
  edif::CItem* base = symbol->takeoverItem(edif::CreateText("BASE", {0, 0}), edif::kNoItem);
  auto variant = edif::CreateText("VARIANT", {0, 0});
  variant->SetVariantNumber(2);
  // The variant is moved into the symbol, so its id is read through the returned pointer; the item
  // has to be in the symbol before the base text can refer to it.
  edif::CItem* variantItem = symbol->takeoverItem(std::move(variant), edif::kNoItem);
  static_cast<edif::CText*>(base)->RegisterVariant(2, variantItem->GetId());
  auto rect = edif::CreateRect({-50, -50, 50, 50});
  symbol->takeoverItem(std::move(rect), edif::kNoItem);
  symedit::KDocumentView& view = Open(symbol);

  // Each shows text at the origin; the grab differs between the variants.
  const QImage base0 = view.widget()->grab().toImage();
  view.GetSymeditDocument()->activeSymbolGet().SetActiveVariant(2);
  const QImage variant2 = view.widget()->grab().toImage();
  // Only variant 2 is registered with the text, so 5 takes the fallback.
  view.GetSymeditDocument()->activeSymbolGet().SetActiveVariant(5);
  const QImage other = view.widget()->grab().toImage();
  EXPECT_NE(base0, variant2);
  EXPECT_EQ(base0, other);  // a variant the text does not have shows the base text
}

TEST_F(DocumentView, IsReadOnlyWhileAnotherEditorHoldsTheSymbolsLock) {
  symedit::KDocumentView& view = Open(std::make_shared<edif::CSymbol>("R"));
  const std::string file = (std::filesystem::current_path() / "r.sym").string();
  testkit::WriteWholeFile(file, "");
  view.GetSymeditDocument()->FileNameSet(file);
  EXPECT_FALSE(view.isReadOnly());

  ASSERT_TRUE(symedit::lock_symbol(file));  // this editor's own lock
  EXPECT_FALSE(view.isReadOnly());
  // The own lock is released first so that the lock file written next is the only one.
  ASSERT_TRUE(symedit::unlock_symbol(file));

  // A live process of another editor instance.
  testkit::WriteWholeFile(file + ".lock",
                          "symedit-other\n" + std::to_string(::getpid()) + "\nu\n" + port::HostName() + "\n");
  // The lock holds this process's own id, which is sure to be alive, so it must be judged foreign
  // by something other than the id. The same view now answers differently, so the lock is looked
  // at anew and not just when the file name is set.
  EXPECT_TRUE(view.isReadOnly());
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
