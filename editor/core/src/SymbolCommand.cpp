// The editor's "symbol" Tcl command (each edit works on the active document
// through the file-mode commands and is one undo step) and "opendb".
#include <cstdint>
#include <functional>
#include <map>

#include "cpp/numbers.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "cpp/tcl.h"
#include "editor/AsciiSymbols.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/RecentLists.h"
#include "editor/SymbolFile.h"
#include "editor/SymbolItems.h"
#include "editor/TclCommands.h"

namespace symedit {

namespace {

using Words = std::vector<std::string>;


// Carries the text of a failed subcommand from where it is found up to SymbolCommand or the
// "opendb" handler, which turn it into the Tcl result and return false. It does not derive from
// std::exception, so a helper that throws it needs a caller that catches this very type.
struct Failure {
  std::string message;
};

// The message is taken by reference and read after the condition was evaluated. That is why
// Require(SaveDocument(document, path, error), error) reports the text the call has just put in
// error; a message built from error in the same argument list could be put together before the
// call.
void Require(bool condition, const std::string& message) {
  if (!condition) throw Failure{message};
}

// The callers below parse their words before they call Edit, so a bad number ends the subcommand
// with the document untouched and no undo step made.
int Number(const std::string& word) {
  int value = 0;
  Require(cpp::TryParseInt(word, value), "expected integer but got \"" + word + "\"");
  return value;
}

// Checks the document and its symbol together, so callers use activeSymbolPtr() on the result
// without a null test of their own.
CSeDocument& Active(CSeInstance& instance) {
  CSeDocument* document = instance.getActiveDocument();
  Require(document != nullptr && document->activeSymbolPtr() != nullptr, "no active symbol");
  return *document;
}

// Every edit of the command sets the symbol's own fields, sets or erases the
// one attribute it names, or appends items, so each step keeps only what it
// changed.
void Edit(CSeInstance& instance, const std::string& description, const std::function<void(edif::CSymbol&)>& change,
          const std::vector<SAttributeKey>& attributes = {}) {
  // Adapts a change that returns nothing to the bool-returning form passed on, always with true.
  // It holds change by reference, as the callers' lambdas hold their locals, so it is valid only
  // while this call runs.
  const auto changed = [&](edif::CSymbol& symbol) {
    change(symbol);
    return true;
  };
  // The keys name the attributes the change touches: attribute set and delete pass their one
  // {name, owner}, the other subcommands pass none.
  Active(instance).editAppending(description, changed, attributes);
}

// The owner a command names, else the owner of the current flow's attributes.
int OwnerWord(const Words& w, std::size_t at) {
  // The index differs by action: 4 for get and delete, 5 for set, where the value comes before the
  // owner. "symbol attribute get name" has 4 words, so w[4] does not exist and the flow decides.
  return w.size() > at ? Number(w[at]) : edif::format2owner(se::getFlow());
}

// Quotes each word and joins them with single spaces; no words give an empty string. A result can
// itself be passed as a word, which is how PinList nests one list in another.
std::string List(const Words& words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : " ") + cpp::TclQuote(word);
  return list;
}

// Opens the symbol file, or brings its document to the front when it is open.
std::string OpenFile(const std::string& path) {
  Require(!path.empty(), "cannot open symbol file: no path given");
  // A document that is already open is only activated: the file is not read again and the recent
  // list is not touched.
  if (CSeDocument* open = FindOpenedDocument(path)) {
    Require(exec_symedit_setactivesymbol(open->NameGet(), 0), "cannot activate symbol " + open->NameGet());
    return open->NameGet();
  }
  std::string error;
  // The file's base name is only a fallback, used by OpenSymbolFile when the symbol in the file
  // has no name; false leaves the interface unfrozen.
  Require(OpenSymbolFile(path, cpp::GetFileName(cpp::NormalizePath(path)), false, error), error);
  // On success the new document is the active one, so its final name, from the file or the
  // fallback, is read back from there.
  const CSeDocument& opened = *CSeInstance::get()->getActiveDocument();
  NoteRecentDocument(opened);
  return opened.NameGet();
}

// Used when "symbol pin add" has 7 words, that is, no length after the angle.
constexpr int kDefaultPinLength = 30;

// A pin: a port whose connection point is (x, y), pointing away from the
// body at the angle, with its pin line of the length back toward the body.
void AddPin(CSeInstance& instance, const Words& w) {
  // The words are symbol, pin, add, name, x, y, angle and the optional length, so the name is w[3]
  // and the length w[7]. The caller has made sure of at least 7 words.
  const std::string& name = w[3];
  Require(!name.empty(), "a pin needs a name");
  const cpp::CPoint at(Number(w[4]), Number(w[5]));
  const int angle = Number(w[6]);
  const int length = w.size() > 7 ? Number(w[7]) : kDefaultPinLength;
  // The angle is compared, not reduced: 360 and -90 are refused although they are the same
  // directions as 0 and 270.
  Require(angle == 0 || angle == 90 || angle == 180 || angle == 270, "a pin's angle must be 0, 90, 180 or 270");
  Require(length >= 0, "a pin's length must not be negative");
  CSeDocument& document = Active(instance);
  // The frozen state and a duplicate name are tested before Edit, so a refused pin leaves no undo
  // step behind.
  Require(!document.InterfaceFrozenGet(), "the interface of symbol " + document.NameGet() + " is frozen");
  Require(!document.hasPin(name), "pin \"" + name + "\" exists already");
  Edit(instance, "Add pin " + name, [&](edif::CSymbol& s) {
    // MakePin fills this in with the pin line's inner end, so it must run before ExtendOutline,
    // which takes both ends of the pin.
    cpp::CPoint body;
    AddItem(s, MakePin(name, at, angle, length, body));
    ExtendOutline(s, {body, at});
  });
}

// Each pin as a list {name x y angle length}, in the symbol's order.
std::string PinList(const edif::CSymbol& symbol) {
  Words pins;
  // Items that are not ports are skipped. Each port becomes a list of five words that the outer
  // List quotes once more, so a pin stays one element; a symbol without pins gives an empty
  // string.
  for (const auto& item : symbol.GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get()))
      pins.push_back(List({port->GetName(), std::to_string(port->GetConnection().x),
                           std::to_string(port->GetConnection().y), std::to_string(port->GetAngle()),
                           std::to_string(port->GetLength())}));
  return List(pins);
}

// One subcommand: its usage (after "symbol"), its word counts and its body.
struct Subcommand {
  const char* usage;
  // Both bounds are inclusive: "save ?path?" has 2 and 3, for "symbol save" and "symbol save
  // path".
  std::size_t minWords;  // counting "symbol" and the subcommand
  std::size_t maxWords;
  // Runs only after the word count was checked, so a body may read the words below minWords
  // without a test. The returned string becomes the Tcl result; an error is thrown as Failure.
  std::function<std::string(CSeInstance&, const Words&)> run;
};

// Built at the first call and kept from then on. The map orders the entries by name, which is also
// the order Usage lists them in.
const std::map<std::string, Subcommand>& Subcommands() {
  static const std::map<std::string, Subcommand> table = {
      {"new", {"new ?name?", 2, 3,
               [](CSeInstance& instance, const Words& w) {
                 Require(exec_symedit_newsymbol(w.size() > 2 ? w[2] : ""), "cannot create a symbol");
                 // The name is read back from the new document, because the command may have been
                 // given none.
                 return Active(instance).NameGet();
               }}},
      {"open", {"open path", 3, 3, [](CSeInstance&, const Words& w) { return OpenFile(w[2]); }}},
      {"save", {"save ?path?", 2, 3,
                [](CSeInstance& instance, const Words& w) {
                  CSeDocument& document = Active(instance);
                  // Without a path the document's own place is used. That can be empty, which
                  // SaveDocument refuses with a message.
                  const std::string path = w.size() > 2 ? w[2] : DocumentSavePath(document);
                  std::string error;
                  Require(SaveDocument(document, path, error), error);
                  NoteRecentDocument(document);
                  return path;
                }}},
      {"pin", {"pin add name x y angle ?length? | pin list", 3, 8,
               [](CSeInstance& instance, const Words& w) {
                 // The table's bounds, 3 to 8, span both actions, so each one checks its own
                 // count: list takes exactly 3 words, add takes 7 or 8.
                 if (w[2] == "list") {
                   Require(w.size() == 3, "wrong # args: should be \"symbol pin list\"");
                   return PinList(*Active(instance).activeSymbolPtr());
                 }
                 Require(w[2] == "add", "unknown pin action \"" + w[2] + "\": must be add or list");
                 Require(w.size() >= 7, "wrong # args: should be \"symbol pin add name x y angle ?length?\"");
                 AddPin(instance, w);
                 return w[3];
               }}},
      {"export", {"export path", 3, 3,
                  [](CSeInstance&, const Words& w) {
                    std::string result;
                    std::string error;
                    Require(ExportActiveSymbol(w[2], result, error), error);
                    return result;
                  }}},
      {"import", {"import path", 3, 3,
                  [](CSeInstance&, const Words& w) {
                    std::string name;
                    std::string error;
                    Require(ImportSymbolDocument(w[2], name, error), error);
                    return name;
                  }}},
      {"close", {"close", 2, 2,
                 [](CSeInstance& instance, const Words&) {
                   // Called only for its check, so that a missing symbol is reported as such and
                   // not as a failed close.
                   Active(instance);
                   Require(exec_symedit_closesymbol_active(), "cannot close the active symbol");
                   return std::string();
                 }}},
      {"list", {"list", 2, 2, [](CSeInstance& instance, const Words&) { return List(instance.documentsGet().names()); }}},
      {"active", {"active ?name?", 2, 3,
                  [](CSeInstance& instance, const Words& w) {
                    // With a name the command switches first and then reports. Having no active
                    // document is not an error here, hence getActiveDocument and not Active: the
                    // result is just empty.
                    if (w.size() > 2) Require(exec_symedit_setactivesymbol(w[2], 0), "no symbol named \"" + w[2] + "\"");
                    CSeDocument* document = instance.getActiveDocument();
                    return document == nullptr ? std::string() : document->NameGet();
                  }}},
      {"rename", {"rename newname", 3, 3,
                  [](CSeInstance& instance, const Words& w) {
                    Require(!w[2].empty(), "a symbol needs a name");
                    CSeDocument& document = Active(instance);
                    CSeDocument* other = instance.documentsGet().find(w[2]);
                    // Finding the active document itself is allowed, so renaming a symbol to the
                    // name it already has does not fail.
                    Require(other == nullptr || other == &document, "symbol \"" + w[2] + "\" exists already");
                    Edit(instance, "Rename to " + w[2], [&](edif::CSymbol& s) { s.NameSet(w[2]); });
                    return w[2];
                  }}},
      {"rect", {"rect x1 y1 x2 y2", 6, 6,
                [](CSeInstance& instance, const Words& w) {
                  const cpp::CBox box(Number(w[2]), Number(w[3]), Number(w[4]), Number(w[5]));
                  Edit(instance, "Add rectangle", [&](edif::CSymbol& s) {
                    AddItem(s, std::make_unique<edif::CRect>(box));
                    // Shape and outline change within one edit, so they belong to the same undo
                    // step.
                    ExtendOutline(s, {box.GetMin(), box.GetMax()});
                  });
                  return std::string();
                }}},
      {"line", {"line x1 y1 x2 y2 ?x y ...?", 6, SIZE_MAX,
                [](CSeInstance& instance, const Words& w) {
                  // "symbol" and "line" are two words, so an even total means whole pairs: 6 words
                  // give two points, 7 are refused. This also keeps w[i + 1] in range in the loop
                  // below.
                  Require(w.size() % 2 == 0, "a line needs pairs of coordinates");
                  std::vector<cpp::CPoint> points;
                  for (std::size_t i = 2; i < w.size(); i += 2) points.emplace_back(Number(w[i]), Number(w[i + 1]));
                  Edit(instance, "Add line", [&](edif::CSymbol& s) {
                    AddItem(s, std::make_unique<edif::CLine>(points));
                    ExtendOutline(s, points);
                  });
                  return std::string();
                }}},
      {"text", {"text x y string", 5, 5,
                [](CSeInstance& instance, const Words& w) {
                  const cpp::CPoint origin(Number(w[2]), Number(w[3]));
                  // The string is the single word w[4], so text with spaces must reach the command
                  // as one Tcl word.
                  Edit(instance, "Add text", [&](edif::CSymbol& s) { AddItem(s, std::make_unique<edif::CText>(w[4], origin)); });
                  return std::string();
                }}},
      {"undo", {"undo ?count?", 2, 3,
                [](CSeInstance& instance, const Words& w) {
                  Active(instance);
                  // One step is undone when no count is given.
                  Require(exec_symedit_undo(w.size() > 2 ? Number(w[2]) : 1), "nothing to undo");
                  return std::string();
                }}},
      {"redo", {"redo ?count?", 2, 3,
                [](CSeInstance& instance, const Words& w) {
                  Active(instance);
                  Require(exec_symedit_redo(w.size() > 2 ? Number(w[2]) : 1), "nothing to redo");
                  return std::string();
                }}},
      {"attribute", {"attribute set|get|delete name ?value? ?owner?", 4, 6,
                     [](CSeInstance& instance, const Words& w) -> std::string {
                       const std::string& action = w[2];
                       const std::string& name = w[3];
                       if (action == "get") {
                         Require(w.size() <= 5, "wrong # args: should be \"symbol attribute get name ?owner?\"");
                         // Name and owner together select the attribute; the same name under
                         // another owner is not found. An empty value is a valid result, while a
                         // missing attribute is an error.
                         const edif::CAttribute* a =
                             Active(instance).activeSymbolPtr()->GetAttributes().getAttribute(name, OwnerWord(w, 4));
                         Require(a != nullptr, "no attribute \"" + name + "\"");
                         return a->GetValue();
                       }
                       if (action == "delete") {
                         Require(w.size() <= 5, "wrong # args: should be \"symbol attribute delete name ?owner?\"");
                         const int owner = OwnerWord(w, 4);
                         // Tested before Edit, so deleting an attribute that is not there is an
                         // error and not an empty undo step.
                         Require(Active(instance).activeSymbolPtr()->GetAttributes().existAttribute(name, owner),
                                 "no attribute \"" + name + "\"");
                         Edit(
                             instance, "Delete attribute " + name,
                             [&](edif::CSymbol& s) { s.GetAttributes().eraseAttribute(name, owner); },
                             {{name, owner}});
                         return {};
                       }
                       Require(action == "set", "unknown attribute action \"" + action + "\": must be set, get or delete");
                       // The table lets 4 words through for get and delete; set needs a fifth, the
                       // value.
                       Require(w.size() >= 5, "wrong # args: should be \"symbol attribute set name value ?owner?\"");
                       Require(!name.empty(), "an attribute needs a name");
                       const int owner = OwnerWord(w, 5);
                       Edit(instance, "Set attribute " + name, [&](edif::CSymbol& s) {
                         edif::CAttributes& attributes = s.GetAttributes();
                         // An existing attribute gets only a new value and keeps its other
                         // settings. A new one is inserted under the chosen owner and is not
                         // visible.
                         if (edif::CAttribute* existing = attributes.getAttribute(name, owner))
                           existing->SetValue(w[4]);
                         else
                           attributes.insertAttribute(
                               edif::CAttribute(name, w[4], owner, 0, false, edif::CAttribute::kVisibilityNone));
                       }, {{name, owner}});
                       return w[4];
                     }}},
  };
  return table;
}

std::string Usage() {
  std::string names;
  for (const auto& [name, sub] : Subcommands()) names += (names.empty() ? "" : ", ") + name;
  return "unknown or missing subcommand: must be one of " + names;
}

bool SymbolCommand(CSeInstance& instance, const Words& w, std::string& result) {
  try {
    // With "symbol" alone there is no w[1] to look up, so it counts as an unknown subcommand and
    // the result lists the names.
    const auto it = w.size() > 1 ? Subcommands().find(w[1]) : Subcommands().end();
    Require(it != Subcommands().end(), Usage());
    const Subcommand& sub = it->second;
    // "symbol rect 1 2 3" has 5 words where 6 are needed, so the result is: wrong # args: should
    // be "symbol rect x1 y1 x2 y2".
    Require(w.size() >= sub.minWords && w.size() <= sub.maxWords,
            std::string("wrong # args: should be \"symbol ") + sub.usage + "\"");
    result = sub.run(instance, w);
    return true;
  } catch (const Failure& failure) {
    result = failure.message;
    return false;
  }
}

}  // namespace

void RegisterSymbolCommand(CSeInstance& instance) {
  tcl::IInterpreter* interpreter = instance.tclGet();
  // Without an interpreter neither command is registered, and the caller is not told.
  if (interpreter == nullptr) return;
  // The handler keeps a reference to the instance, so the instance must outlive the registered
  // command.
  tcl::RegisterCommand(*interpreter, "symbol", [&instance](const Words& w, std::string& result) {
    return SymbolCommand(instance, w, result);
  });
  // What the recent-file menu evaluates: "symbol open" under its own name.
  tcl::RegisterCommand(*interpreter, "opendb", [](const Words& w, std::string& result) {
    try {
      // Here the path is w[1], since there is no subcommand word before it.
      Require(w.size() == 2, "wrong # args: should be \"opendb path\"");
      result = OpenFile(w[1]);
      return true;
    } catch (const Failure& failure) {
      result = failure.message;
      return false;
    }
  });
}

}  // namespace symedit
