#pragma once
// The page logic of the property sheet, apart from any widget: the settings
// each option page holds, how they are kept in the settings profile (read
// once when a page is made, written only by SaveSettings), their reset
// values, and the operations of the pages. The Qt pages bind to these.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <port/process.h>
#include <profile/SettingsStore.h>

#include "spicegui/reporter.h"

namespace wirebench {

// The simulator setting: the netlist dialect.
enum Simulator : int {
  kIntusoft = 0,
  kPspice = 1,
  kHspice = 2,
  kVoltra = 3,
  kDracula = 4,
  kSpice2G6 = 5,
  kAtt = 6,  // set only by the switch letter t; no button
};

struct BasicSettings {
  int simulator = kIntusoft;
  int runostrel = 0;       // start the Ostrel simulator after a successful run
  int runbriscaspice = 0;  // start the Intusoft engine after a successful run
  int debug = 0;           // diagnostic files and messages of the Intusoft launchers
  int ostrelflag = 0;      // Ostrel mode: 0 streaming, 1 interactive, 2 batch
  std::string level;       // extra LEVEL= match
  std::string designName;      // not kept in the profile
  std::string currentProject;  // not kept in the profile
  bool operator==(const BasicSettings&) const = default;
};

struct MiscSettings {
  int compiledlibrary = 0;  // ignore .MOD files
  int crossreference = 1;
  int statement = 0;        // 0 .PROBE, 1 .PRINT, 2 neither
  int maxnetchar = 6;
  std::string order;        // first-choice ORDER= property
  std::string prefix;       // first-choice PREFIX= property
  int pictionary = 0;       // 0 dictionary, 1 verbose, 2 none
  int structure = 0;        // 0 flat, 1 hierarchical
  int nodename = 0;
  int aliensimulator = 0;
  int ratings = 0;
  int UseSkAnalogData = 0;  // chooses the Intusoft launchers
  int DeReplicateHier = 0;  // only with hierarchical structure
  bool operator==(const MiscSettings&) const = default;
};

struct FiloptSettings {
  std::string configfile;
  std::string headerfile;
  std::string OutputPath;
  bool operator==(const FiloptSettings&) const = default;
};

// A whole decimal number (blanks around it, an optional sign) that fits an
// int, as an integer field takes it; nothing for any other text.
std::optional<int> ParseWholeNumber(std::string_view text);

// How the launchers wait; tests record the waits instead.
using Pause = std::function<void(std::chrono::milliseconds)>;
void SleepFor(std::chrono::milliseconds duration);

class BasicPage {
 public:
  static constexpr int kDialogId = 134;
  explicit BasicPage(const profile::SettingsStore& profile);

  BasicSettings& Settings() { return settings_; }
  const BasicSettings& Settings() const { return settings_; }

  profile::SaveResult SaveSettings(profile::SettingsStore& profile) const;
  // Debug and the current project stay as they are.
  void ResetSettings();

  // The invoke box is enabled only for Intusoft; any other simulator clears
  // runbriscaspice. Returns whether it is enabled.
  bool UpdateInvokeCheck();
  // The three mode buttons are enabled exactly when runostrel is set.
  bool ModeButtonsEnabled() const { return settings_.runostrel != 0; }
  // Showing or hiding the page: unless the folder of the current project is
  // the current folder, the design name is emptied; when the current folder
  // cannot be read, the current-project text says so (61450).
  void OnShowWindow();

  // The simulator launchers (launchers.cpp). They read the netlist
  // <design>.cir (or .ckt) in the current folder. A design name that is not
  // a plain file name is reported and starts nothing.
  //
  // With runostrel: "ostrel [-batch|-stream|-inter] <folder>/<design>.cir",
  // found along PATH and not waited for. The result says what was started.
  port::SpawnResult RunOstrel(Reporter& reporter) const;
  // "$ICAPSdir/icaps -automode -nographics <design>.cir", run to its end.
  // 0 when ICAPSdir is not set (or nothing could be started), else 1.
  int RunIcaps(Reporter& reporter) const;
  // With runbriscaspice: icaps first when UseSkAnalogData is 1 (the netlist
  // is then <design>.ckt), the old listing <design>.txt deleted, then
  // "$ICAPSdir/IS/spice4 <folder>/<design><extension>", run to its end.
  void RunIsSpice4(Reporter& reporter, const MiscSettings& misc, const Pause& pause = SleepFor) const;

 private:
  BasicSettings settings_;
};

class MiscPage {
 public:
  static constexpr int kDialogId = 135;
  explicit MiscPage(const profile::SettingsStore& profile);

  MiscSettings& Settings() { return settings_; }
  const MiscSettings& Settings() const { return settings_; }

  profile::SaveResult SaveSettings(profile::SettingsStore& profile) const;
  void ResetSettings();

  // "Flat": structure 0 and no de-replication.
  void OnFlat();
  struct Enabling {
    bool deReplicate;  // only for a hierarchical netlist
    bool skAnalog;     // only for the Intusoft simulator
  };
  Enabling UpdateEnabling(int simulator) const;

 private:
  MiscSettings settings_;
};

class FiloptPag {
 public:
  static constexpr int kDialogId = 137;
  explicit FiloptPag(const profile::SettingsStore& profile);

  FiloptSettings& Settings() { return settings_; }
  const FiloptSettings& Settings() const { return settings_; }

  profile::SaveResult SaveSettings(profile::SettingsStore& profile) const;
  void ResetSettings();

 private:
  FiloptSettings settings_;
};

// The Netlisting Results page: its lines, the line a double click chose,
// and the unrecognised words of the settings strings, shown once. A
// listener (the list widget) hears of every change of the lines.
class ProblemPag {
 public:
  static constexpr int kDialogId = 140;

  std::string& UnknownArguments() { return unknownArguments_; }
  const std::string& UnknownArguments() const { return unknownArguments_; }

  const std::vector<std::string>& Lines() const { return lines_; }
  void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

  // The text as the only line.
  void ShowMessage(std::string text);
  // One more line.
  void AddMessage(std::string text);
  // The lines of a file, each whole and cut at its first CR or LF, after the
  // lines `before`. A file that cannot be opened leaves only those, and
  // "Couldn't open <path>" goes to standard output.
  void ShowFile(const std::string& path, std::vector<std::string> before = {});
  // The two lines that announce the unrecognised words, and the words; the
  // text is emptied. Nothing when there are none.
  std::vector<std::string> TakeUnknownArguments();
  // The list got the focus: pending unrecognised words replace its lines.
  void OnListFocus();
  // A double click on a line (-1: none) selects it; the first line when none.
  void OnDoubleClick(int line) { selected_ = line < 0 ? 0 : line; }
  int SelectedLine() const { return selected_; }

 private:
  void Changed() const {
    if (listener_) listener_();
  }

  std::string unknownArguments_;
  std::vector<std::string> lines_;
  int selected_ = -1;
  std::function<void()> listener_;
};

}  // namespace wirebench
