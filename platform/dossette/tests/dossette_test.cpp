/*
 * Writes a small project file, reads it back through CDossette and checks found and missing keys,
 * then repeats the look-up on a path that holds no file.
 */
#include <gtest/gtest.h>

#include <string>

#include "dossette/CDossette.h"
#include "testkit/test_files.h"

namespace {

TEST(Dossette, AnswersKeysOfTheProjectFile) {
  const auto folder = testkit::FreshTestFolder("dossette");
  // Lines end in CR LF, so the exact comparisons below also fail if a carriage return stays on a
  // value.
  testkit::WriteWholeFile(folder / "design.prj",
                          "[Kelmar]\r\nKelmarDir=database\r\nFrontEndSnapshot=SkD\r\n"
                          "[TavelElecDesignInfo]\r\nMirexGeneratedHDLDir=hdl\\out\r\n");
  const pfwrp::CDossette project((folder / "design.prj").string());
  EXPECT_TRUE(project.IsLoaded());
  std::string value = "unchanged";
  EXPECT_TRUE(project.GetProjectValue("kelmar", "KELMARDIR", value));
  EXPECT_EQ(value, "database");
  EXPECT_TRUE(project.GetProjectValue("TavelElecDesignInfo", "MirexGeneratedHDLDir", value));
  EXPECT_EQ(value, "hdl\\out");
  // Reset because the last look-up left hdl\out here; the marker shows that a failed one writes
  // nothing.
  value = "unchanged";
  EXPECT_FALSE(project.GetProjectValue("Kelmar", "Missing", value));
  EXPECT_EQ(value, "unchanged");

  const pfwrp::CDossette missing((folder / "none.prj").string());
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.GetProjectValue("Kelmar", "KelmarDir", value));
  std::filesystem::remove_all(folder);
}

}  // namespace
