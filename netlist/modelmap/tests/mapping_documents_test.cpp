// The keys of a component, the document cache, the name index and the search
// down the levels of a Models file.
#include <gtest/gtest.h>

#include <filesystem>

#include "modelmap/model_lookup.h"
#include "testkit/test_files.h"

namespace modelmap {
namespace {

namespace fs = std::filesystem;

const char kModels[] = R"xml(<?xml version="1.0"?>
<Models>
  <Part Name="p1">
    <Symbol Name="lib:amp.1"><Model Name="m" Library="work" ModelFile="" Tag="first"/></Symbol>
    <Symbol Name="amp.1"><Model Name="m" Library="work" ModelFile="" Tag="plain"/></Symbol>
  </Part>
  <Part Name="P1">
    <Symbol Name="x"/>
    <Symbol Name="lib:amp.1"><Model Name="m" Library="work" ModelFile="" Tag="second"/></Symbol>
  </Part>
  <Part Name="P2">
    <Symbol Name="amp.1"><Model Name="m" Library="work" ModelFile="" Tag="never"/></Symbol>
    <Symbol Name="lib:amp.1"><Model Name="M" Library="WORK" ModelFile="" Tag="keyed"/></Symbol>
    <Symbol Name="amp.1"><Model Name="m" Library="work" ModelFile="" Tag="retry"/></Symbol>
  </Part>
</Models>
)xml";

TEST(ModelKeys, LibraryAndEntityOfAVhdlModel) {
  const struct {
    const char* model;
    const char* library;
    const char* entity;
  } rows[] = {{"lib.ent(arch)", "lib", "ent"}, {".ent", "work", "ent"}, {"ent", "work", "ent"},
              {"a.b.c(x)", "a", "b.c"}, {"", "work", ""}};
  for (const auto& row : rows) {
    std::string library, entity;
    SplitVhdlModel(row.model, library, entity);
    EXPECT_EQ(library, row.library) << row.model;
    EXPECT_EQ(entity, row.entity) << row.model;
  }
}

class Documents : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = testkit::FreshTestFolder("mapping");
    fs::current_path(folder);
    testkit::WriteWholeFile(folder / "Sym" / "models.xml", kModels);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  static ModelKeys Keys(const char* part, const char* symbolKey, const char* plain) {
    ModelKeys keys;
    keys.partNumber = part;
    keys.symbolKey = symbolKey;
    keys.plainName = plain;
    keys.library = "work";
    keys.entity = "m";
    return keys;
  }
  std::string ModelOf(const MappingDocument& document, const ModelKeys& keys) {
    return XmlAttribute(FindModelsModel(document, keys), "Tag");
  }
  fs::path previous, folder;
};

TEST_F(Documents, ParsedOnceAndKeptAfterTheFileIsGone) {
  MappingDocuments documents;
  EXPECT_TRUE(documents.Exists("sym\\MODELS.xml"));
  const MappingDocument* first = documents.Get("sym\\MODELS.xml");
  ASSERT_NE(first, nullptr);
  fs::remove(folder / "Sym" / "models.xml");
  EXPECT_TRUE(documents.Exists("sym\\MODELS.xml"));
  EXPECT_EQ(documents.Get("sym\\MODELS.xml"), first);
  EXPECT_EQ(ModelOf(*first, Keys("P2", "lib:amp.1", "amp.1")), "keyed");
  EXPECT_FALSE(documents.Exists("sym/other.xml"));
  EXPECT_EQ(documents.Get("sym/other.xml"), nullptr);
}

TEST_F(Documents, AFileThatDoesNotParseHasNoRoot) {
  testkit::WriteWholeFile(folder / "broken.xml", "<Models><Part>");
  MappingDocuments documents;
  const MappingDocument* broken = documents.Get("broken.xml");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->Root(), nullptr);
  EXPECT_EQ(broken->FindByName(nullptr, "x"), nullptr);
}

TEST_F(Documents, TheFirstPartOfANameInAnyCaseAndNeverThePartsFirstChild) {
  MappingDocuments documents;
  const MappingDocument& document = *documents.Get("Sym/models.xml");
  // "p1" comes first: its first child is no symbol, so the plain name is tried.
  EXPECT_EQ(ModelOf(document, Keys("P1", "lib:amp.1", "amp.1")), "plain");
  EXPECT_EQ(ModelOf(document, Keys("P2", "lib:amp.1", "amp.1")), "keyed");
  EXPECT_EQ(ModelOf(document, Keys("P2", "other:amp.1", "amp.1")), "retry");
  EXPECT_EQ(ModelOf(document, Keys("P3", "lib:amp.1", "amp.1")), "");
  xmlNode* parts = XmlFirstChild(document.Root());
  EXPECT_EQ(XmlAttribute(document.FindByName(parts, "P1"), "Name"), "p1");
  EXPECT_EQ(document.FindByName(XmlNextSibling(parts), "p1"), XmlNextSibling(parts));
}

}  // namespace
}  // namespace modelmap

namespace modelmap {
namespace {

// The reader every netlister shares refuses a file whose document type
// declaration declares entities (each reading of a text would expand them
// again), naming the file; a file without one reads as before.
TEST(MappingFileReader, EntityDeclarationsAreRefused) {
  const fs::path folder = testkit::FreshTestFolder("modelmap");
  const std::string declared = (folder / "declared.xml").string();
  const std::string parameter = (folder / "parameter.xml").string();
  const std::string plain = (folder / "plain.xml").string();
  testkit::WriteWholeFile(declared, "<?xml version=\"1.0\"?>\n<!DOCTYPE M [<!ENTITY a \"aaaa\">]>\n<M N=\"&a;&a;\"/>\n");
  testkit::WriteWholeFile(parameter,
                          "<?xml version=\"1.0\"?>\n<!DOCTYPE M [<!ENTITY % p \"<!ENTITY b 'bb'>\"> %p;]>\n<M N=\"&b;\"/>\n");
  testkit::WriteWholeFile(plain, "<?xml version=\"1.0\"?>\n<!DOCTYPE M>\n<M N=\"&amp;\"/>\n");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadXmlFile(declared));
  EXPECT_FALSE(LoadXmlFile(parameter));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "Error: " + declared + " declares entities in its document type declaration; it is not read.\n" +
                         "Error: " + parameter +
                         " declares entities in its document type declaration; it is not read.\n");
  const XmlDocument document = LoadXmlFile(plain);
  ASSERT_TRUE(document);
  EXPECT_EQ(XmlAttribute(XmlRootElement(document), "N"), "&");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace modelmap
