// URL-aware file access. The http access module used here is a stand-in
// built with the tests (tests/fake/fake_oxhttp.cpp): its streams hold the
// name it was given. There is no ftp module in that folder.
#include "ob/oburl.h"

#include <cstring>
#include <string>

#include "files_fixture.h"
#include "ob/obfinfo.h"
#include "ob/obpath.h"
#include "ob/obsys.h"
#include "ob/obwdir.h"
#include "without_catalogues.h"

namespace {

class UrlTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ovDlcSetLibraryDir(RUNTIME_FAKE_LIB_DIR);
  }
  void TearDown() override {
    ovDlcSetLibraryDir(nullptr);
    TempFolderTest::TearDown();
  }
  static std::string ReadAll(std::FILE* f) {
    std::string s;
    char buf[64];
    while (URL_Fgets(buf, sizeof buf, f)) s += buf;
    return s;
  }
};

TEST_F(UrlTest, SchemesAreRecognisedByExactPrefix) {
  struct {
    const char* name;
    int scheme;
  } cases[] = {
      {"http://h/p", 0}, {"ftp://h/p", 1}, {"\"ftp://h/p\"", 1}, {"HTTP://h/p", -1},
      {"C:\\x\\y", -1},  {"file.txt", -1}, {"", -1},             {"http", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(obUrlSchemeOfName(c.name), c.scheme) << c.name;
    EXPECT_EQ(obIsUrl(c.name), c.scheme >= 0 ? 1 : 0) << c.name;
  }
  EXPECT_EQ(obUrlSchemeOfName(nullptr), -1);
}

TEST_F(UrlTest, LocalNamesUseTheCLibrary) {
  Touch("C:/x.txt", "drive-like\n");  // "C:" is a plain folder name here
  Touch("d/f.txt", "line1\r\nline2\n");
  char name[] = "C:\\x.txt";
  std::FILE* f = URL_Fopen(name, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(name, "C:\\x.txt");
  EXPECT_EQ(obUrlSchemeOfStream(f), -1);  // a C library stream is never taken for a module's
  URL_Fclose(f);

  std::FILE* g = URL_Fopen("d\\f.txt", "r");  // '\' read as a separator
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(URL_Fgetc(g), 'l');
  EXPECT_EQ(URL_Ungetc('L', g), 'L');
  char buf[32];
  ASSERT_NE(URL_Fgets(buf, sizeof buf, g), nullptr);
  EXPECT_STREQ(buf, "Line1\r\n");
  EXPECT_EQ(URL_Ftell(g), 7);
  EXPECT_EQ(URL_Fseek(g, 0, SEEK_SET), 0);
  char raw[5] = {};
  EXPECT_EQ(URL_Fread(raw, 1, 4, g), 4u);
  EXPECT_STREQ(raw, "line");
  EXPECT_EQ(URL_Fclose(g), 0);

  EXPECT_EQ(URL_Fopen("missing.txt", "r"), nullptr);
  std::time_t t;
  long size = 0;
  int kind = 0;
  char local[] = "d/f.txt";
  EXPECT_EQ(URL_Info(local, &t, &size, &kind), OB_FOUND);
  EXPECT_EQ(size, 13);
  EXPECT_EQ(kind, OB_KIND_FILE);
  char absent[] = "not/there";
  EXPECT_EQ(URL_InfoURL(absent, nullptr, nullptr, nullptr), OB_NOT_FOUND);
  EXPECT_EQ(obUrlInfoIfUrl(local, nullptr, nullptr, nullptr), OB_NOT_FOUND);
  EXPECT_EQ(URL_Fclose(nullptr), EOF);
  EXPECT_EQ(URL_Fgetc(nullptr), EOF);
}

TEST_F(UrlTest, HttpNamesGoToTheAccessModule) {
  char name[] = "http:\\\\host\\dir\\a.ini";
  std::FILE* f = URL_Fopen(name, "r");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(name, "http://host/dir/a.ini");  // rewritten in the caller's string
  EXPECT_EQ(obUrlSchemeOfStream(f), 0);
  EXPECT_EQ(ReadAll(f), "http://host/dir/a.ini");
  EXPECT_EQ(URL_Fseek(f, 7, SEEK_SET), 0);
  EXPECT_EQ(URL_Ftell(f), 7);
  EXPECT_EQ(URL_Fgetc(f), 'h');
  EXPECT_EQ(URL_Fclose(f), 0);

  std::FILE* g = URL_Fopen("http:\\\\h\\x", "r");  // a name that may not be changed
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(ReadAll(g), "http://h/x");
  URL_Fclose(g);

  long len = 0;
  char info[] = "http:\\\\h\\abc";
  EXPECT_EQ(URL_InfoURL(info, &len, nullptr, nullptr), OB_FOUND);
  EXPECT_EQ(len, 12);
  EXPECT_STREQ(info, "http://h/abc");
  std::time_t t = 0;
  long size = 0;
  int kind = 0;
  EXPECT_EQ(obFileInfo("http://h/abcd", &t, &size, &kind), OB_FOUND);
  EXPECT_EQ(size, 13);
  std::string seen;
  auto take = [](const char* path, void* user) {
    *static_cast<std::string*>(user) = path;
    return 1;
  };
  EXPECT_EQ(obFileAccessTest("http:\\\\h\\q", OB_KIND_FILE, take, &seen), OB_FOUND);
  EXPECT_EQ(seen, "http://h/q");
}

TEST_F(UrlTest, WorkFolderSearchOfAnHttpNameAsksTheModule) {
  // The stand-in module answers every name as present: the first candidate,
  // the name's own "latest" folder, is taken.
  char out[OB_PATH_BUF];
  EXPECT_EQ(obWdirFindFile("http://h/a/b.ini", out), OB_FOUND);
  EXPECT_STREQ(out, "http://h/a/latest/b.ini");
}

TEST_F(UrlTest, MissingAccessModuleFailsCleanly) {
  char name[] = "ftp:\\\\host\\f";
  EXPECT_EQ(URL_Fopen(name, "r"), nullptr);
  EXPECT_EQ(obUrlLoadAccessDll(1), 0);
  std::time_t t;
  long size;
  int kind;
  EXPECT_EQ(URL_Info(name, &t, &size, &kind), OB_NOT_FOUND);
  EXPECT_EQ(URL_InfoURL(name, nullptr, nullptr, nullptr), OB_NOT_FOUND);
  EXPECT_EQ(URL_Loop2(name, OB_KIND_ANY, nullptr, nullptr), OB_NOT_FOUND);
  EXPECT_EQ(obFileInfo("ftp://host/f", &t, &size, &kind), OB_NOT_FOUND);
}

TEST_F(UrlTest, SlashesToForward) {
  char s[] = "a\\b\\\\c/d";
  obSlashesToForward(s);
  EXPECT_STREQ(s, "a/b//c/d");
  obSlashesToForward(nullptr);
}

// A work folder that is a URL of a scheme whose access module is missing.
// The failed load is reported through the message catalogue, which is looked
// for along the work folders when it is not beside the program, and so meets
// the URL again while its module is loading. That URL must count as not
// found and the search go on.
TEST_F(UrlTest, WorkFolderUrlWithoutItsModuleIsPassedOver) {
  if (InCopyWithoutCatalogues()) {
    ovDlcSetLibraryDir(root_.c_str());  // no access module at all
    char out[OB_PATH_BUF];
    EXPECT_EQ(obWdirFindFile("present.ini", out), OB_FOUND);
    EXPECT_TRUE(std::string(out).ends_with("/w/present.ini")) << out;
    EXPECT_EQ(obWdirFindFile("absent.ini", out), OB_NOT_FOUND);
    EXPECT_EQ(URL_Fopen("ftp://h/f", "r"), nullptr);
    return;
  }
  Touch("w/present.ini");
  for (const char* url : {"ftp:", "http://h/a", "x;ftp:y"}) {
    Env("WDIR", (std::string(url) + ";" + At("w")).c_str());
    RunInCopyWithoutCatalogues(root_, url);
  }
}

}  // namespace
