// The update mode through its library call: which project it loads and how,
// the reserved sheets added to a selection, and the pin numbers that the
// PCB data file gives the document's symbols. The fixture project "board"
// has a reserved sheet "top" and a plain sheet "aux", both placing "res";
// its wir file records two instances of "res", and "cap" is placed nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "edif/document.h"
#include "edif/tempfile.h"
#include "sk/model.h"
#include "sk/project.h"
#include "sk/update_document.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

class UpdateDocument : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(fs::path(SKEDRA_TEST_DATA) / "board", folder_ / "board", fs::copy_options::recursive);
    Fresh();
  }
  void Fresh() {
    document_ = std::make_unique<edif::CEdifDocument>();
    document_->InitializeEmpty("FONT_0");
  }
  bool Update(const std::string& path, const std::string& oat = "", std::vector<std::string> names = {},
              bool fullImport = false) {
    return sk::UpdateDocument(*document_, path, oat, names, fullImport, "");
  }
  std::string PinNumbers(const std::string& symbolName) const {
    for (auto library = document_->beginLib(); library != document_->endLib(); ++library)
      for (edif::CSymbol* symbol : edif::get_symbols_from_library(**library))
        if (symbol->NameGet() == symbolName)
          return edif::get_internal_attribute(symbol->GetAttributes(), "PFD_PINNUMBERS");
    return "no symbol " + symbolName;
  }
  // The "#" attribute of the symbol's pin.
  std::string PinDesignator(const std::string& symbolName, const std::string& pinName) const {
    for (auto library = document_->beginLib(); library != document_->endLib(); ++library)
      for (edif::CSymbol* symbol : edif::get_symbols_from_library(**library))
        for (const auto& item : symbol->GetItems())
          if (const auto* port = dynamic_cast<const edif::CPort*>(item.get());
              symbol->NameGet() == symbolName && port && port->GetName() == pinName)
            return edif::get_attribute(port->GetAttributes(), "#", edif::CAttribute::kOwnerFormat);
    return "no pin " + pinName;
  }
  std::string Written() const {
    std::string text;
    EXPECT_TRUE(edif::writeTempFile(*document_, (folder_ / "t.tmp").string(), false, text, false));
    return testkit::ReadWholeFile(folder_ / "t.tmp");
  }
  std::unique_ptr<edif::CEdifDocument> document_;
};

TEST_F(UpdateDocument, FolderAndFileInItNameTheSameProject) {
  EXPECT_EQ(sk::UpdateProjectFolder("board"), "board");
  EXPECT_EQ(sk::UpdateProjectFolder("board/"), "board");
  EXPECT_EQ(sk::UpdateProjectFolder("board/draw.ini"), "board");
  EXPECT_EQ(sk::UpdateDesignName("board/draw.ini", "board"), "board");
  // Only a file directly under the root names the design after itself.
  EXPECT_EQ(sk::UpdateDesignName("/design.prj", "/"), "design");

  ASSERT_TRUE(Update("board"));
  const std::string byFolder = Written();
  EXPECT_NE(byFolder.find("document \"board\" \"board\""), std::string::npos);
  Fresh();
  ASSERT_TRUE(Update("board/draw.ini"));
  EXPECT_EQ(Written(), byFolder);
}

TEST_F(UpdateDocument, FullImportKeepsFiguresAndStyles) {
  EXPECT_EQ(sk::UpdateLoadOptions(true), 0);
  EXPECT_EQ(sk::UpdateLoadOptions(false), 19);
  ASSERT_TRUE(Update("board"));
  EXPECT_EQ(Written().find("rect "), std::string::npos);
  Fresh();
  ASSERT_TRUE(Update("board", "", {}, true));
  EXPECT_NE(Written().find("rect "), std::string::npos);
}

struct ReservedRow {
  const char* name;
  std::vector<std::string> given;
  std::vector<std::string> expected;
};

class ReservedSheets : public testkit::InWorkFolder, public ::testing::WithParamInterface<ReservedRow> {};

TEST_P(ReservedSheets, AddTheDiagramsThatPlaceAListedSymbol) {
  fs::copy(fs::path(SKEDRA_TEST_DATA) / "board", folder_ / "board", fs::copy_options::recursive);
  sk::CDoc doc;
  std::string error;
  ASSERT_TRUE(sk::LoadProject("board", 0, doc, error, true)) << error;
  std::vector<std::string> names = GetParam().given;
  sk::AddReservedSheetNames(doc, names);
  EXPECT_EQ(names, GetParam().expected);
}

const ReservedRow kReservedRows[] = {
    {"EmptyListStaysEmpty", {}, {}},
    {"SymbolOfAReservedSheet", {"RES"}, {"RES", "top"}},
    {"DiagramListedAlready", {"res", "TOP"}, {"res", "TOP"}},
    {"SymbolPlacedOnlyOnAPlainSheet", {"cap"}, {"cap"}},
};
INSTANTIATE_TEST_SUITE_P(Update, ReservedSheets, ::testing::ValuesIn(kReservedRows),
                         [](const ::testing::TestParamInfo<ReservedRow>& info) { return info.param.name; });

TEST_F(UpdateDocument, PcbDataGivesPinNumbers) {
  ASSERT_TRUE(Update("board"));
  EXPECT_EQ(PinNumbers("res"), "A P1,B P2");
  Fresh();
  ASSERT_TRUE(Update("board", "board/pcb/top.oat"));
  EXPECT_EQ(PinNumbers("res"), "A 7,B 8");
  // Not mentioned by the PCB data file: read and written back as it was,
  // and its generated pin's designator (4 in the file) still takes the
  // table's number.
  EXPECT_EQ(PinNumbers("cap"), "A P4");
  EXPECT_EQ(PinDesignator("cap", "A"), "P4");
}

TEST_F(UpdateDocument, ConflictingNumbersOfOneSymbolThrow) {
  try {
    Update("board", "board/conflict/top.oat");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "multiple instances of res are not supported");
  }
}

TEST_F(UpdateDocument, BrokenSheetLeavesTheDocumentUntouched) {
  const std::string before = Written();
  testkit::WriteWholeFile(folder_ / "board/sch/aux.1", "garbage\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Update("board", "board/pcb/top.oat"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("error loading file: board/sch/aux.1"), std::string::npos) << err;
  EXPECT_EQ(Written(), before);
}

}  // namespace
