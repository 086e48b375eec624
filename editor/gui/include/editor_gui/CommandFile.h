#pragma once
// The command files of the installation, read into plain records.
//
// data/commands.txt: one entry a line, fields separated by '|'; blank lines
// and lines starting with '#' are skipped.
//   command|<name>|<menu path>|<text>|<shortcut>|<icon>|<checkable 0/1>
//   separator|<menu path>
//   list|<list name>|<menu path>|<text>
//   popup|<popup name>|<command name, or - for a separator>
//   scheme|<scheme name>|<command name>|<shortcut>
// A menu path is menu titles separated by '/' ("&File/Recent &Files").
//
// data/toolbars.txt, in the same form:
//   toolbar|<object name>|<title>     starts a toolbar
//   button|<command name>
//   separator
//   label|<object name>|<text>
//   combo|<object name>|<editable 0/1>|<minimum width in pixels>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace bsc {

struct SMenuEntry {
  enum EKind { kCommand, kSeparator, kList };
  EKind kind = kCommand;
  std::string name;      // command or list name
  std::string menuPath;  // titles separated by '/'
  std::string text;
  std::string shortcut;
  std::string icon;
  bool checkable = false;
};

struct SCommandFile {
  std::vector<SMenuEntry> entries;  // in file order
  // Popup name -> command names in order ("-" for a separator).
  std::map<std::string, std::vector<std::string>> popups;
  // Scheme name -> command name -> shortcut. The scheme "Default" holds the
  // shortcuts of the command lines.
  std::map<std::string, std::map<std::string, std::string>> schemes;
};

struct SToolbarItem {
  enum EKind { kButton, kSeparator, kLabel, kCombo };
  EKind kind = kButton;
  std::string name;  // command name, or the widget's object name
  std::string text;  // a label's text
  bool editable = false;
  int minimumWidth = 0;
};

struct SToolbarDef {
  std::string name;
  std::string title;
  std::vector<SToolbarItem> items;
};

// Each reader skips a line it cannot use and adds "<source>:<line>: <what>"
// to `errors`.
SCommandFile ReadCommandFile(std::istream& in, const std::string& source, std::vector<std::string>& errors);
std::vector<SToolbarDef> ReadToolbarFile(std::istream& in, const std::string& source,
                                         std::vector<std::string>& errors);

}  // namespace bsc
