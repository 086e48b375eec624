/*
 * Checks an undo history that lives apart from the state it serves, then the helpers that make
 * usable symbol names. The history stores earlier states with a description; undo and redo put the
 * wanted one into the caller's variable, so the tests follow a plain string through the steps.
 * Limits on steps and bytes drop the oldest entries.
 */
#include "editor/EditHistory.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/SymbolNames.h"

namespace {

using History = symedit::CEditHistory<std::string>;
using Texts = std::vector<std::string>;

// Applies one edit to the state, recording it first.
void Edit(History& history, std::string& state, const std::string& description, const std::string& next) {
  // The history needs the state as it was before the edit, so this comes before the assignment;
  // the other way round, undo would give back the new text.
  history.record(state, description);
  state = next;
}

TEST(EditHistory, UndoRedoAndDescriptions) {
  History history;
  std::string state = "empty";
  EXPECT_FALSE(history.canUndo());
  EXPECT_FALSE(history.modified());
  Edit(history, state, "add pin A", "A");
  Edit(history, state, "add rectangle", "A+rect");
  EXPECT_TRUE(history.canUndo());
  EXPECT_FALSE(history.canRedo());
  EXPECT_EQ(history.undoDescriptions(1), Texts{"add rectangle"});
  EXPECT_EQ(history.undoDescriptions(5), (Texts{"add rectangle", "add pin A"}));

  EXPECT_TRUE(history.undo(state));
  EXPECT_EQ(state, "A");
  EXPECT_EQ(history.redoDescriptions(5), Texts{"add rectangle"});
  EXPECT_TRUE(history.redo(state));
  EXPECT_EQ(state, "A+rect");
  EXPECT_FALSE(history.canRedo());

  EXPECT_TRUE(history.undo(state, 5));  // as many as there are
  EXPECT_EQ(state, "empty");
  EXPECT_FALSE(history.undo(state));
  EXPECT_TRUE(history.redo(state, 2));
  EXPECT_EQ(state, "A+rect");
  EXPECT_FALSE(history.redo(state));

  // A new edit after an undo drops the steps that could be redone.
  history.undo(state);
  Edit(history, state, "add text", "A+text");
  EXPECT_FALSE(history.canRedo());
  EXPECT_EQ(history.undoDescriptions(5), (Texts{"add text", "add pin A"}));
}

TEST(EditHistory, ModifiedFollowsTheSavedState) {
  History history;
  std::string state = "s0";
  Edit(history, state, "one", "s1");
  EXPECT_TRUE(history.modified());
  history.markSaved();
  EXPECT_FALSE(history.modified());
  history.undo(state);
  EXPECT_TRUE(history.modified());
  history.redo(state);
  EXPECT_FALSE(history.modified());  // back at the saved state
  history.undo(state);
  // Recording drops the redo step that led to s1, the saved text, so the undo below reaches s0 and
  // still counts as modified.
  Edit(history, state, "other", "s2");  // the saved state cannot come back
  EXPECT_TRUE(history.modified());
  history.undo(state);
  EXPECT_TRUE(history.modified());
  history.markModified();
  history.markSaved();
  EXPECT_FALSE(history.modified());
}

TEST(EditHistory, KeepsAtMostTheLimit) {
  History history;
  std::string state = "0";
  for (int i = 1; i <= 101; ++i) Edit(history, state, "edit " + std::to_string(i), std::to_string(i));
  EXPECT_EQ(history.undoCount(), 100u);
  EXPECT_TRUE(history.undo(state, 1000));
  // With 101 edits and room for 100, the step that held 0 is gone; the oldest one left, edit 2,
  // holds 1.
  EXPECT_EQ(state, "1");  // the first edit fell off the history
  EXPECT_EQ(history.redoDescriptions(1), Texts{"edit 2"});
}

TEST(EditHistory, KeepsAtMostTheByteLimitButAlwaysTheNewestStep) {
  // Room for 100 steps and 10 bytes. The third argument of record is the size charged to a step;
  // small 1 passes none and counts as 0, so the first three steps make 8.
  History history(100, 10);
  std::string state = "0";
  Edit(history, state, "small 1", "1");
  history.record(state, "small 2", 4), state = "2";
  history.record(state, "small 3", 4), state = "3";
  EXPECT_EQ(history.undoCount(), 3u);
  EXPECT_EQ(history.undoBytes(), 8u);
  // Dropping small 1 frees nothing, so small 2 has to go as well: 4 + 4 = 8.
  history.record(state, "small 4", 4), state = "4";  // 12 bytes: the oldest go until it fits
  EXPECT_EQ(history.undoDescriptions(5), (Texts{"small 4", "small 3"}));
  EXPECT_EQ(history.undoBytes(), 8u);
  EXPECT_TRUE(history.undo(state));
  EXPECT_EQ(history.undoBytes(), 4u);  // a step waiting for a redo is not counted
  EXPECT_TRUE(history.redo(state));
  // 50 bytes cannot fit in 10, yet the step stays so that the latest edit can be undone.
  history.record(state, "large", 50), state = "5";
  EXPECT_EQ(history.undoDescriptions(5), Texts{"large"});
  EXPECT_TRUE(history.undo(state));
  EXPECT_EQ(state, "4");
}

struct NameCase {
  const char* name;
  std::string input;
  std::string valid;
};

class ValidNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ValidNames, Made) { EXPECT_EQ(se::makeSymbolNameValid(GetParam().input), GetParam().valid); }

// Blanks go at the ends but stay inside; each unfit character becomes one underscore, and a text
// with nothing left becomes Symbol.
const NameCase kNames[] = {
    {"Plain", "R1", "R1"},
    {"Trimmed", "  My Sym \t", "My Sym"},
    {"FileNameCharacters", "a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
    {"Control", "x\x01y\x7f", "x_y_"},
    {"Empty", " ", "Symbol"},
};

INSTANTIATE_TEST_SUITE_P(Names, ValidNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST(SymbolNames, UniqueAmongTakenNamesIgnoringCase) {
  EXPECT_EQ(se::makeSymbolNameUnique("R1", {}), "R1");
  // r1 blocks R1, and R1_1 is taken too, so the suffix goes on to 2.
  EXPECT_EQ(se::makeSymbolNameUnique("R1", {"r1", "R1_1", "C1"}), "R1_2");
  EXPECT_EQ(symedit::getSymbolUniqueName({}), "Symbol1");
  // The lowest free number wins, even with 3 in use above it.
  EXPECT_EQ(symedit::getSymbolUniqueName({"SYMBOL1", "Symbol3"}), "Symbol2");
}

}  // namespace
