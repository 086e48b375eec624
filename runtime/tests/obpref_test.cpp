// Preference databases: declaring options, the command line, preference
// files and their precedence, saving, the usage listing of a small program
// and the error-reporting preferences.
//
// Databases, the default database and the files read are process-wide, so
// every test uses database and file names of its own.
#include "caught_error.h"
#include "ob/obpref.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmsg.h"
#include "port/process.h"
#include "without_catalogues.h"

namespace fs = std::filesystem;

namespace {

// An argument vector that the functions may reorder.
class Args {
 public:
  // The words are copied because argv needs writable characters. The closing null pointer follows
  // the convention of main and is not counted in argc. words_ must not change after this, since
  // pointers_ refers into its strings.
  Args(std::initializer_list<const char*> words) : words_(words.begin(), words.end()) {
    for (auto& w : words_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
    argc = static_cast<int>(words_.size());
  }
  char** argv() { return pointers_.data(); }
  // Reads through the pointers, not words_, so it shows the order after a call has moved
  // arguments. Whatever stands behind the new argc is left out.
  std::vector<std::string> Rest() const {
    std::vector<std::string> rest;
    for (int i = 0; i < argc; ++i) rest.push_back(pointers_[static_cast<std::size_t>(i)]);
    return rest;
  }
  // Public because the functions under test take its address and lower it for each argument they
  // consume.
  int argc;

 private:
  // Owns the characters; reordering moves only the entries of pointers_.
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// A file that cannot be opened reads as "", just like an empty one.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a folder of its own. The databases are not cleared between tests, which is why a
// test releases its own or picks names that no other test uses.
class Prefs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be an array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/obpref_testXXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The unnamed stream is destroyed at the end of the statement, so the file is complete and
    // closed before its path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // Values carry no type of their own: Int fits only options stored as integers and Str only those
  // stored as text.
  static long Int(obPrefDB* db, const char* name) { return obValueInt(obPrefValue(db, name)); }
  // Returns a std::string copy, so the result does not depend on the stored text after a later set
  // or reset.
  static std::string Str(obPrefDB* db, const char* name) { return static_cast<const char*>(obPrefValue(db, name)); }
  std::string dir_;
};

TEST_F(Prefs, SwitchBeatsFileValueWithDatabaseName) {
  obPrefDB* db = obPrefDBGet("netlist");
  obPrefAddOnce(db, "width", obIntVT, "Width.", obIntValue(1));
  // Three values compete for the width: 9 from the plain line, 5 from the line naming the database
  // and 7 from the command line. The command line wins.
  std::string file = Write("one.ini", "netlist.width 5\nwidth 9\n");
  Args args{"prog", "-netlist.width", "7", "design"};
  EXPECT_EQ(obPrefInit(file.c_str(), &args.argc, args.argv()), 1);
  EXPECT_EQ(Int(db, "width"), 7);
  EXPECT_EQ(args.argc, 2);
  // The consumed switch and its value stand behind the new end.
  EXPECT_EQ(args.Rest(), (std::vector<std::string>{"prog", "design"}));
  EXPECT_STREQ(args.argv()[2], "-netlist.width");
  EXPECT_STREQ(args.argv()[3], "7");
  // The mask picks out the two flags of interest, so others may be set without failing the test.
  EXPECT_EQ(obPref(db, "width")->flags & (OB_PREF_OWNED | OB_PREF_BY_COMMAND), OB_PREF_OWNED | OB_PREF_BY_COMMAND);
}

TEST_F(Prefs, FileValuePrecedence) {
  // A line with the database name beats a line without, in either order.
  obPrefDB* named = obPrefDBGet("netlistB");
  obPrefAddOnce(named, "width", obIntVT, "Width.", obIntValue(1));
  obPrefDB* other = obPrefDBGet("otherB");
  obPrefAddOnce(other, "width", obIntVT, "Width.", obIntValue(1));
  obPrefAddOnce(other, "depth", obIntVT, "Depth.", obIntValue(1));
  // The plain line comes first here, yet netlistB ends with 5 and only otherB takes the 9. The
  // name in the file is in lower case and still matches "netlistB".
  std::string file = Write("two.ini", "width 9\nnetlistb.width 5\n");
  Args args{"prog"};
  EXPECT_EQ(obPrefInit(file.c_str(), &args.argc, args.argv()), 1);
  EXPECT_EQ(Int(named, "width"), 5);
  EXPECT_EQ(Int(other, "width"), 9);  // a value without database reaches every database
  EXPECT_EQ(Int(other, "depth"), 1);
  obPrefOption* o = obPref(named, "width");
  EXPECT_STREQ(o->sourceFile, file.c_str());
  EXPECT_EQ(o->sourceLine, 2);
  EXPECT_EQ(o->flags & (OB_PREF_FROM_DB | OB_PREF_FROM_GLOBAL), OB_PREF_FROM_DB);
  EXPECT_EQ(obPref(other, "width")->flags & OB_PREF_FROM_GLOBAL, OB_PREF_FROM_GLOBAL);
  // The program's own value stays when values are applied again.
  obPrefSet(other, "width", obIntValue(3));
  EXPECT_EQ(obPrefInit(nullptr, &args.argc, args.argv()), 1);
  EXPECT_EQ(Int(other, "width"), 3);
  // A reset goes back to the declared default of 1, not to the 9 read from the file earlier, and
  // the option then counts as not set.
  obPrefReset(other, "width");
  EXPECT_EQ(Int(other, "width"), 1);
  EXPECT_EQ(obPrefIsSet(other, "width"), 0);
  // A file that cannot be read.
  EXPECT_EQ(obPrefInit((dir_ + "/missing.ini").c_str(), &args.argc, args.argv()), 0);
}

TEST_F(Prefs, FileLineForms) {
  obPrefDB* db = obPrefDBGet("forms");
  obPrefAddOnce(db, "a", obIntVT, "", obIntValue(0));
  obPrefAddOnce(db, "b", obIntVT, "", obIntValue(0));
  obPrefAddOnce(db, "c", obStringVT, "", const_cast<char*>(""));
  obPrefAddOnce(db, "d", obStringVT, "", const_cast<char*>(""));
  obPrefAddOnce(db, "flag", obYesNoVT, "", obIntValue(0));
  // A line marked |5.0 is applied and one marked |4.0 is skipped, so b stays 0; the last line is a
  // comment and does not change it either. A bar ends the value unless quotes enclose it, quotes
  // keep the double blank, and "FORMS.D" matches in spite of its case.
  std::string file = Write("forms.ini",
                           "|5.0 forms.a 3 | comment\n"
                           "|4.0 forms.b 4\n"
                           "forms.c \"two  words\" | note\n"
                           "FORMS.D plain text|x\n"
                           "forms.flag on\n"
                           "# forms.b 6\n");
  Args args{"prog"};
  EXPECT_EQ(obPrefInit(file.c_str(), &args.argc, args.argv()), 1);
  EXPECT_EQ(Int(db, "a"), 3);
  EXPECT_EQ(Int(db, "b"), 0);
  EXPECT_EQ(Str(db, "c"), "two  words");
  EXPECT_EQ(Str(db, "d"), "plain text");
  EXPECT_EQ(Int(db, "flag"), 1);
}

TEST_F(Prefs, BrokenFileValuesNameFileAndLine) {
  std::string open = Write("open.ini", "x 1\nquoted.x \"no end\n");
  Caught r = CatchRoutine([&] { obPrefReadFile(open.c_str()); });
  EXPECT_EQ(r.number, 1501);
  EXPECT_EQ(r.routine, open + ", line 2");
  // Text after the closing quote is refused with the same number as a missing quote.
  std::string after = Write("after.ini", "quoted.x \"a\" b\n");
  EXPECT_EQ(CatchRoutine([&] { obPrefReadFile(after.c_str()); }).number, 1501);
  // A value that does not parse for its option.
  obPrefDB* db = obPrefDBGet("typed");
  obPrefAddOnce(db, "n", obIntVT, "", obIntValue(0));
  std::string bad = Write("bad.ini", "\ntyped.n many\n");
  Args args{"prog"};
  r = CatchRoutine([&] { obPrefInit(bad.c_str(), &args.argc, args.argv()); });
  EXPECT_EQ(r.number, 1501);
  EXPECT_EQ(r.routine, bad + ", line 2");
  // The values read stay until exit; without the database they apply nowhere.
  obPrefDBRelease(db);
}

// Without the library's catalogue neither the quote error nor 1501 can be
// looked up; the fixed error raised in their place must not leave the cause
// it was to explain behind.
TEST_F(Prefs, BrokenValueWithoutTheLibraryCatalogueLeavesNothingBehind) {
  // The first pass only starts the copy and returns. The checks below run inside the copy, where
  // this condition is false.
  if (!InCopyWithoutCatalogues()) {
    RunInCopyWithoutCatalogues(dir_);
    return;
  }
  obPrefDB* db = obPrefDBGet("quoted");
  obPrefAddOnce(db, "x", obStringVT, "", const_cast<char*>(""));
  std::string open = Write("open.ini", "quoted.x \"no end\n");
  Caught r = CatchRoutine([&] { obPrefReadFor(db, open.c_str(), nullptr, nullptr); });
  EXPECT_EQ(r.facility, "oblib");
  EXPECT_EQ(r.number, 1003);
  obPrefDBRelease(db);
}

TEST_F(Prefs, DeclaringAndLookingUp) {
  obPrefDB* db = obPrefDBGet("decl");
  obPrefAddOnce(db, "Width", obIntVT, "", obIntValue(1));
  // Option names ignore case, so "width" collides with the "Width" declared above.
  Caught twice = CatchRoutine([&] { obPrefAddOnce(db, "width", obIntVT, "", obIntValue(2)); });
  EXPECT_EQ(twice.number, 1502);
  EXPECT_EQ(twice.routine, "in call to routine obPrefAdd()");
  // Replacing an existing declaration is allowed here and brings its own default, so the value is
  // now 2.
  obPrefAddReplace(db, "width", obIntVT, "", obIntValue(2));
  EXPECT_EQ(Int(db, "WIDTH"), 2);
  Caught r = CatchRoutine([&] { obPref(db, "Height"); });
  EXPECT_EQ(r.number, 1500);
  EXPECT_EQ(r.routine, "in call to routine obPref()");
  // The message gives the full name in lower case, although "Height" was asked for.
  EXPECT_NE(r.text.find("decl.height"), std::string::npos);
  // Owned values are copies.
  char text[] = "abc";
  obPrefAddOnce(db, "name", obStringVT, "", text);
  text[0] = 'x';
  EXPECT_EQ(Str(db, "name"), "abc");
  // At this point the buffer holds "xbc". Changing it to "ybc" afterwards must not reach the
  // stored value.
  obPrefSet(db, "name", text);
  text[0] = 'y';
  EXPECT_EQ(Str(db, "name"), "xbc");
  EXPECT_NE(obPrefIsSet(db, "name"), 0);
  // The same database again is one more reference.
  EXPECT_EQ(obPrefDBGet("DECL"), db);
  EXPECT_EQ(db->refCount, 2);
  // Gives back one of the two references taken in this test.
  obPrefDBRelease(db);
}

TEST_F(Prefs, DefaultDatabaseAndBooleanSwitches) {
  // The default database is the one that switches without a database name are looked up in;
  // without it "+verbose" would match nothing.
  obPrefSetDefaultDB("tool");
  obPrefDB* db = obPrefDBGet("tool");
  obPrefAddOnce(db, "verbose", obYesNoVT, "", obIntValue(0));
  obPrefAddOnce(db, "count", obIntVT, "", obIntValue(0));
  // "+verbose" is consumed alone and "-count" together with its 4. A switch that matches no option
  // stays, and the remaining arguments keep their order.
  Args args{"prog", "+verbose", "file.txt", "-unknown", "-count", "4", "-x.y"};
  obPrefInit(nullptr, &args.argc, args.argv());
  EXPECT_EQ(Int(db, "verbose"), 1);
  EXPECT_EQ(Int(db, "count"), 4);
  EXPECT_EQ(args.Rest(), (std::vector<std::string>{"prog", "file.txt", "-unknown", "-x.y"}));
  // For a yes/no option the sign is the value: plus turns it on, minus turns it off, and no
  // further word is taken.
  Args off{"prog", "-verbose"};
  obPrefInit(nullptr, &off.argc, off.argv());
  EXPECT_EQ(Int(db, "verbose"), 0);
  EXPECT_EQ(off.argc, 1);
  // A value-taking switch at the end has no value and stays.
  Args last{"prog", "-count"};
  obPrefInit(nullptr, &last.argc, last.argv());
  EXPECT_EQ(last.argc, 2);
  // Values from the command line are parsed by the option's type.
  Args wrong{"prog", "-count", "lots"};
  EXPECT_EQ(CatchRoutine([&] { obPrefInit(nullptr, &wrong.argc, wrong.argv()); }).number, 1400);
  // Clears the process-wide default, which also keeps it from affecting later tests. The same
  // "+verbose" now stays in the arguments.
  obPrefSetDefaultDB(nullptr);
  Args none{"prog", "+verbose"};
  obPrefInit(nullptr, &none.argc, none.argv());
  EXPECT_EQ(none.argc, 2);
}

TEST_F(Prefs, SavedFileReadsBack) {
  obPrefDB* db = obPrefDBGet("Saved");
  obPrefAddOnce(db, "width", obIntVT, "", obIntValue(1));
  obPrefAddOnce(db, "label", obStringVT, "", const_cast<char*>("none"));
  obPrefAddOnce(db, "mode", obOnOffVT, "", obIntValue(0));
  // Only default values: nothing to write.
  std::string fresh = dir_ + "/fresh.ini";
  // Saving succeeds even when there is nothing to write.
  EXPECT_EQ(obPrefSave(db, fresh.c_str(), 1), 1);
  EXPECT_EQ(ReadAll(fresh), "");

  // Holds a comment, an option of this database with a remark behind it, and a line of another
  // database, to show what a save leaves alone.
  std::string file = Write("saved.ini", "# my settings\nsaved.width 3    | old width\nother.width 8\n");
  obPrefSet(db, "width", obIntValue(12));
  obPrefSet(db, "label", const_cast<char*>("a | b"));
  obPrefSet(db, "mode", obIntValue(1));
  EXPECT_EQ(obPrefSave(db, file.c_str(), 1), 1);
  // The width line is rewritten where it stands and keeps its remark, foreign lines are untouched,
  // and options not yet in the file are added at the end. The label is quoted because its bar
  // would otherwise start a remark and cut the value to "a". The database name is written as it
  // was first given, "Saved".
  EXPECT_EQ(ReadAll(file),
            "# my settings\n"
            "Saved.width 12   | old width\n"
            "other.width 8\n"
            "Saved.label \"a | b\"\n"
            "Saved.mode On\n");
  // Back to the defaults, so that the values checked below can only come from the file.
  for (const char* name : {"width", "label", "mode"}) obPrefReset(db, name);
  std::vector<std::string> others;
  // Receives the lines that do not belong to this database. It captures nothing, so it can convert
  // to a plain function pointer, and the vector travels through the user argument.
  auto collect = [](void* user, const char* line) {
    static_cast<std::vector<std::string>*>(user)->push_back(line);
    return 1;
  };
  EXPECT_EQ(obPrefReadFor(db, file.c_str(), collect, &others), 1);
  EXPECT_EQ(Int(db, "width"), 12);
  EXPECT_EQ(Str(db, "label"), "a | b");
  EXPECT_EQ(Int(db, "mode"), 1);
  EXPECT_EQ(others, (std::vector<std::string>{"# my settings", "other.width 8"}));
  // With the version marker and without the prefix.
  obPrefSetNoVersion(db, "width", 0);
  EXPECT_EQ(obPrefSave(db, fresh.c_str(), 0), 1);
  EXPECT_EQ(ReadAll(fresh), "|5.0 width 12\nlabel \"a | b\"\nmode On\n");
  // A line break in a value does not start a line of its own.
  obPrefSet(db, "label", const_cast<char*>("a\nsaved.width 99"));
  // The break is written as a blank. Kept as it is, the rest of the value would read back as a
  // width of 99.
  EXPECT_EQ(obPrefSave(db, fresh.c_str(), 0), 1);
  EXPECT_EQ(ReadAll(fresh), "|5.0 width 12\nlabel a saved.width 99\nmode On\n");
  // No temporary file can be made in a missing folder.
  EXPECT_EQ(obPrefSave(db, (dir_ + "/none/x.ini").c_str(), 1), 0);
  // No temporary files are left behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().extension(), ".ini") << entry.path();
}

TEST_F(Prefs, WalksInDeclarationOrderAndHidesTilde) {
  obPrefDB* db = obPrefDBGet("walk");
  obPrefAddOnce(db, "zeta", obIntVT, "Z.", obIntValue(0));
  obPrefAddOnce(db, "alpha", obIntVT, "~~hidden", obIntValue(0));
  // The description is given as message 1153 of the library's message file, so the text expected
  // below follows that message and must change with it.
  obPrefAddValue(db, "mid", obIntVT, obMsgLibFile(), 1153, obIntValue(0), 0);
  // Records name and description in the order of the calls, which is how the checks below see the
  // order of the walk.
  auto names = [](void* user, obPrefDB*, const char*, const char* name, const char* description, obTypespec*,
                  obValue, obValue, int) {
    static_cast<std::vector<std::string>*>(user)->push_back(std::string(name) + ":" + description);
    return 1;
  };
  std::vector<std::string> all, visible;
  obPrefForEach(db, names, &all);
  // Leaves out alpha because its description starts with a tilde; obPrefForEach still reports it.
  obPrefForEachVisible(db, names, &visible);
  EXPECT_EQ(all.size(), 3u);
  EXPECT_EQ(visible, (std::vector<std::string>{"zeta:Z.", "mid:Number of earlier error log files to keep."}));
  // Sorting changes the order kept in the database, so the next plain walk starts with alpha
  // instead of zeta.
  obPrefSortByName(db);
  all.clear();
  obPrefForEach(db, names, &all);
  EXPECT_EQ(all.front(), "alpha:~~hidden");
}

TEST_F(Prefs, TypeHandlersRunOnCreateAndDestroy) {
  // Static, so the handlers can count without capturing anything and still convert to function
  // pointers.
  static int created = 0, destroyed = 0;
  // The create handler replaces the value through its pointer, so the option ends with 65 and not
  // the declared 0. It has to be registered before the option is declared.
  obPrefTypeHandlerAdd(obCharVT, [](obValue*, obValue* value) { ++created; *value = obIntValue(65); },
                       [](obValue*, obValue*) { ++destroyed; });
  obPrefDB* db = obPrefDBGet("handled");
  obPrefAddOnce(db, "c", obCharVT, "", obIntValue(0));
  EXPECT_EQ(created, 1);
  EXPECT_EQ(Int(db, "c"), 65);
  // This is the only reference, so the release destroys the database and its one value, and the
  // destroy handler runs once.
  obPrefDBRelease(db);
  EXPECT_EQ(destroyed, 1);
}

#ifdef RUNTIME_PREF_DEMO
// Runs the demo program; its standard output.
std::string RunDemo(const std::string& dir, std::vector<std::string> args) {
  // The program's path goes in as the first argument; args is a by-value copy, so the caller's
  // list is not changed.
  args.insert(args.begin(), RUNTIME_PREF_DEMO);
  port::SpawnOptions options;
  options.stdoutPath = dir + "/out.txt";
  port::SpawnResult result = port::Spawn(args, options);
  // EXPECT is used because the fatal ASSERT macros need a function that returns void.
  EXPECT_TRUE(result.started) << result.error;
  EXPECT_EQ(result.exitCode, 0);
  return ReadAll(options.stdoutPath);
}

TEST_F(Prefs, DemoProgramPrintsItsOptions) {
  // The heading repeats the path the program was started with, so it is built from the same macro.
  std::string expected = std::string("Options for ") + RUNTIME_PREF_DEMO + "\n" +
                         "-verbose                   (No)                 [No]\n"
                         "                    Print what is being done.\n"
                         "-width                     <int>                [80]\n"
                         "                    Width of the listing in characters. Longer descriptions\n"
                         "                    are wrapped onto further lines at blanks so that each line\n"
                         "                    stays short.\n"
                         "-title                     <string>             [Weekly report]\n"
                         "                    Title printed above the listing.\n"
                         "-out.scale                 <float>              [1.5]\n"
                         "                    Scale factor\n"
                         "                    applied to every value.\n";
  EXPECT_EQ(RunDemo(dir_, {"-help"}), expected);
  // The help switch works behind an ordinary argument too.
  EXPECT_EQ(RunDemo(dir_, {"x", "-?"}), expected);
  // "2k" is read as 2000 for the float option. "x" and the unknown "-y" are left over and printed
  // as arguments.
  EXPECT_EQ(RunDemo(dir_, {"+verbose", "-width", "100", "-out.scale", "2k", "x", "-y"}),
            "verbose=1 width=100 title=Weekly report scale=2000\nargument x\nargument -y\n");
}
#endif

// Last: it changes where the library's error output goes.
TEST_F(Prefs, ErrorReportingPreferences) {
  // Each switch names the database "err", so no default database is needed. "-err.stdout" is a
  // yes/no switch turned off by its minus and takes no word, which is why the console stream is
  // expected to be stderr.
  Args args{"prog", "-err.style_stderr", "terse", "-err.stdout", "-err.action_note", "disabled", "rest"};
  obErrPrefInit(&args.argc, args.argv());
  EXPECT_EQ(args.Rest(), (std::vector<std::string>{"prog", "rest"}));
  EXPECT_EQ(obErrContextStyle(OB_ERRCTX_STDERR), 0);
  EXPECT_EQ(obConsoleStream(), stderr);
  // Only the action for notes was given. The values for warnings and status messages below are the
  // ones that hold without a switch.
  EXPECT_EQ(obErrPrefAction(OB_SEV_NOTE), 2);
  EXPECT_EQ(obErrPrefAction(OB_SEV_WARNING), 1);
  EXPECT_EQ(obErrPrefAction(OB_SEV_STATUS), 0);
  EXPECT_EQ(obErrPrefKeepLogfiles(), 0);
  // Takes a reference just for the lookup and gives it back afterwards.
  obPrefDB* err = obPrefDBGet("err");
  EXPECT_EQ(obValueInt(obPrefValue(err, "style_statusLine")), 0);
  obPrefDBRelease(err);
  // The style and the stream belong to the whole process, so both are set again before the test
  // ends.
  obErrSetContextStyle(OB_ERRCTX_STDERR, 1);
  obConsoleSetStream(nullptr);
}

}  // namespace
