// Readers of the command and toolbar files.
#include "editor_gui/CommandFile.h"

#include <charconv>

namespace bsc {

namespace {

// Lines longer than this are refused, so that a broken file cannot make a
// single field grow without bound.
constexpr std::size_t kMaxLine = 4096;

// Cuts at every bar and keeps empty fields, so "a||b" gives "a", "" and "b", and a trailing bar
// adds an empty last field. Even an empty line yields one field, which is why the readers can use
// f[0] without a check. A bar inside a field cannot be escaped.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  while (true) {
    const auto bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

// Accepts exactly "0" or "1"; for other text, the empty field included, `value` stays as it was.
bool Flag(const std::string& text, bool& value) {
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

bool Number(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole field must be consumed: "12x" stops before the end, an empty or overflowing number
  // sets `ec`, and "-5" parses but fails the sign test after `value` has already been written.
  return ec == std::errc() && ptr == end && value >= 0;
}

// Walks the lines; `handle` answers "" for a line it took, else what is wrong.
template <typename Handle>
void ForEachLine(std::istream& in, const std::string& source, std::vector<std::string>& errors, Handle handle) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines and comments are skipped, so an error names the line's real place
    // in the file.
    ++number;
    // getline leaves the '\r' of a CRLF ending in place; it would stick to the last field and turn
    // a flag "0" into "0\r", which Flag refuses.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string what;
    if (line.size() > kMaxLine)
      what = "line too long";
    else
      what = handle(Split(line));
    // A bad line costs only itself: its error is noted and the walk goes on, so one pass reports
    // all the bad lines.
    if (!what.empty()) errors.push_back(source + ":" + std::to_string(number) + ": " + what);
  }
}

// The count includes the keyword, so a command's 7 means the word "command" and six fields after
// it.
std::string Need(const std::vector<std::string>& f, std::size_t count) {
  return f.size() == count ? std::string() : "\"" + f[0] + "\" needs " + std::to_string(count) + " fields";
}

}  // namespace

SCommandFile ReadCommandFile(std::istream& in, const std::string& source, std::vector<std::string>& errors) {
  SCommandFile file;
  ForEachLine(in, source, errors, [&](const std::vector<std::string>& f) -> std::string {
    const std::string& kind = f[0];
    if (kind == "command") {
      if (auto what = Need(f, 7); !what.empty()) return what;
      SMenuEntry entry{SMenuEntry::kCommand, f[1], f[2], f[3], f[4], f[5], false};
      if (entry.name.empty()) return "a command needs a name";
      if (!Flag(f[6], entry.checkable)) return "the checkable flag is 0 or 1";
      // The shortcut of a command line becomes its key in the "Default" scheme. This comes after
      // the checks, so a refused line leaves no key behind, and before the move below, which
      // empties `entry`.
      if (!entry.shortcut.empty()) file.schemes["Default"][entry.name] = entry.shortcut;
      file.entries.push_back(std::move(entry));
      return {};
    }
    if (kind == "separator") {
      if (auto what = Need(f, 2); !what.empty()) return what;
      file.entries.push_back({SMenuEntry::kSeparator, {}, f[1], {}, {}, {}, false});
      return {};
    }
    if (kind == "list") {
      if (auto what = Need(f, 4); !what.empty()) return what;
      if (f[1].empty()) return "a list needs a name";
      file.entries.push_back({SMenuEntry::kList, f[1], f[2], f[3], {}, {}, false});
      return {};
    }
    if (kind == "popup") {
      if (auto what = Need(f, 3); !what.empty()) return what;
      if (f[1].empty() || f[2].empty()) return "a popup entry needs a popup and a command";
      file.popups[f[1]].push_back(f[2]);
      return {};
    }
    if (kind == "scheme") {
      if (auto what = Need(f, 4); !what.empty()) return what;
      if (f[1].empty() || f[2].empty()) return "a scheme entry needs a scheme and a command";
      // The last line for a scheme and command wins, and with the scheme "Default" it also
      // replaces the key given on an earlier command line. An empty key is accepted and stored as
      // such.
      file.schemes[f[1]][f[2]] = f[3];
      return {};
    }
    return "unknown entry \"" + kind + "\"";
  });
  return file;
}

std::vector<SToolbarDef> ReadToolbarFile(std::istream& in, const std::string& source,
                                         std::vector<std::string>& errors) {
  std::vector<SToolbarDef> toolbars;
  ForEachLine(in, source, errors, [&](const std::vector<std::string>& f) -> std::string {
    const std::string& kind = f[0];
    if (kind == "toolbar") {
      if (auto what = Need(f, 3); !what.empty()) return what;
      if (f[1].empty()) return "a toolbar needs a name";
      toolbars.push_back({f[1], f[2], {}});
      return {};
    }
    // Items belong to the toolbar line above them, so the first entry has to be a toolbar. An
    // unknown keyword in that place gets this message too.
    if (toolbars.empty()) return "\"" + kind + "\" before the first toolbar";
    auto& items = toolbars.back().items;
    if (kind == "button") {
      if (auto what = Need(f, 2); !what.empty()) return what;
      items.push_back({SToolbarItem::kButton, f[1], {}, false, 0});
      return {};
    }
    if (kind == "separator") {
      if (auto what = Need(f, 1); !what.empty()) return what;
      items.push_back({SToolbarItem::kSeparator, {}, {}, false, 0});
      return {};
    }
    if (kind == "label") {
      if (auto what = Need(f, 3); !what.empty()) return what;
      items.push_back({SToolbarItem::kLabel, f[1], f[2], false, 0});
      return {};
    }
    if (kind == "combo") {
      if (auto what = Need(f, 4); !what.empty()) return what;
      SToolbarItem item{SToolbarItem::kCombo, f[1], {}, false, 0};
      if (!Flag(f[2], item.editable)) return "the editable flag is 0 or 1";
      // Zero passes and 10000 is the largest width taken. The item is still local here, so a
      // refusal adds nothing to the toolbar.
      if (!Number(f[3], item.minimumWidth) || item.minimumWidth > 10000) return "bad minimum width \"" + f[3] + "\"";
      items.push_back(std::move(item));
      return {};
    }
    return "unknown entry \"" + kind + "\"";
  });
  return toolbars;
}

}  // namespace bsc
