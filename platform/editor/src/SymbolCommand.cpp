// The editor's "symbol" Tcl command: each edit works on the active document
// through the file-mode commands and is one undo step.
#include <cstdint>
#include <functional>
#include <map>

#include "cpp/numbers.h"
#include "cpp/tcl.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/TclCommands.h"

namespace symedit {

namespace {

using Words = std::vector<std::string>;

// The attribute owner a command uses when it names none.
constexpr int kDefaultOwner = edif::CAttribute::kOwnerUser;

// Runs the subcommands of one Tcl command. SymbolCommand looks up the second word in a table,
// checks the word count against the entry's range and calls its body, whose text becomes the
// result. Bodies test their input with Require, which throws a Failure that SymbolCommand turns
// into false with the message as result. Bodies that change the symbol parse their words first and
// then go through Edit, so a bad word leaves no undo step.
struct Failure {
  std::string message;
};

// The message is built before the call even when the condition holds, so its expression must not
// use a pointer that the condition tests for null.
void Require(bool condition, const std::string& message) {
  if (!condition) throw Failure{message};
}

int Number(const std::string& word) {
  int value = 0;
  Require(cpp::TryParseInt(word, value), "expected integer but got \"" + word + "\"");
  return value;
}

// Guarantees both a document and an active symbol, which is why callers use activeSymbolPtr()
// without a check of their own.
CSeDocument& Active(CSeInstance& instance) {
  CSeDocument* document = instance.getActiveDocument();
  Require(document != nullptr && document->activeSymbolPtr() != nullptr, "no active symbol");
  return *document;
}

// The change cannot refuse by a return value; to give up it has to throw, which leaves the
// document's edit before the step is recorded.
void Edit(CSeInstance& instance, const std::string& description, const std::function<void(edif::CSymbol&)>& change) {
  Active(instance).edit(description, [&](edif::CSymbol& symbol) {
    change(symbol);
    return true;
  });
}

template <typename Item>
void AddItem(edif::CSymbol& symbol, std::unique_ptr<Item> item) {
  // The id is set while the item is still owned here; after the move the pointer is empty. It
  // comes from the symbol that receives the item.
  item->SetId(symbol.NextFreeId());
  symbol.takeoverItem(std::move(item));
}

// A word at index `at` must be an integer; without one the default owner applies. The index
// differs by action because "set" has a value before the owner.
int OwnerWord(const Words& w, std::size_t at) { return w.size() > at ? Number(w[at]) : kDefaultOwner; }

// Each word is quoted, so a name with a space stays one element of the Tcl list.
std::string List(const Words& words) {
  std::string list;
  for (const std::string& word : words) list += (list.empty() ? "" : " ") + cpp::TclQuote(word);
  return list;
}

// One subcommand: its usage (after "symbol"), its word counts and its body.
struct Subcommand {
  const char* usage;
  std::size_t minWords;  // counting "symbol" and the subcommand
  // Both bounds are inclusive: "rect" has 6 and 6, the command, the subcommand and four
  // coordinates. SIZE_MAX leaves "line" without an upper limit.
  std::size_t maxWords;
  std::function<std::string(CSeInstance&, const Words&)> run;
};

// Built at the first call and kept, so references into it stay valid. The bodies capture nothing
// and get the instance as an argument. The map's sorted order is also the order of names in the
// usage message.
const std::map<std::string, Subcommand>& Subcommands() {
  static const std::map<std::string, Subcommand> table = {
      {"new", {"new ?name?", 2, 3,
               [](CSeInstance& instance, const Words& w) {
                 Require(exec_symedit_newsymbol(w.size() > 2 ? w[2] : ""), "cannot create a symbol");
                 return Active(instance).NameGet();
               }}},
      {"close", {"close", 2, 2,
                 [](CSeInstance& instance, const Words&) {
                   // Called for its check alone, so that a missing symbol gets its own message
                   // instead of the one below.
                   Active(instance);
                   Require(exec_symedit_closesymbol_active(), "cannot close the active symbol");
                   return std::string();
                 }}},
      {"list", {"list", 2, 2, [](CSeInstance& instance, const Words&) { return List(instance.documentsGet().names()); }}},
      {"active", {"active ?name?", 2, 3,
                  [](CSeInstance& instance, const Words& w) {
                    // With a name the symbol is activated first; without one this is a plain
                    // query, and no document gives an empty result, not an error.
                    if (w.size() > 2) Require(exec_symedit_setactivesymbol(w[2], 0), "no symbol named \"" + w[2] + "\"");
                    CSeDocument* document = instance.getActiveDocument();
                    return document == nullptr ? std::string() : document->NameGet();
                  }}},
      {"rename", {"rename newname", 3, 3,
                  [](CSeInstance& instance, const Words& w) {
                    Require(!w[2].empty(), "a symbol needs a name");
                    CSeDocument& document = Active(instance);
                    CSeDocument* other = instance.documentsGet().find(w[2]);
                    // Renaming to the present name passes, because the document found is then the
                    // active one itself.
                    Require(other == nullptr || other == &document, "symbol \"" + w[2] + "\" exists already");
                    Edit(instance, "Rename to " + w[2], [&](edif::CSymbol& s) { s.NameSet(w[2]); });
                    return w[2];
                  }}},
      {"rect", {"rect x1 y1 x2 y2", 6, 6,
                [](CSeInstance& instance, const Words& w) {
                  const cpp::CBox box(Number(w[2]), Number(w[3]), Number(w[4]), Number(w[5]));
                  Edit(instance, "Add rectangle", [&](edif::CSymbol& s) { AddItem(s, std::make_unique<edif::CRect>(box)); });
                  return std::string();
                }}},
      {"line", {"line x1 y1 x2 y2 ?x y ...?", 6, SIZE_MAX,
                [](CSeInstance& instance, const Words& w) {
                  // The count includes "symbol" and "line", so an even total means whole pairs: 6
                  // words give two points, 8 give three, and 7 are refused. The loop below relies
                  // on this when it reads w[i + 1].
                  Require(w.size() % 2 == 0, "a line needs pairs of coordinates");
                  std::vector<cpp::CPoint> points;
                  for (std::size_t i = 2; i < w.size(); i += 2) points.emplace_back(Number(w[i]), Number(w[i + 1]));
                  Edit(instance, "Add line", [&](edif::CSymbol& s) { AddItem(s, std::make_unique<edif::CLine>(points)); });
                  return std::string();
                }}},
      {"text", {"text x y string", 5, 5,
                [](CSeInstance& instance, const Words& w) {
                  // The string is a single word, so text with spaces has to be quoted in the
                  // script; loose words exceed the limit of 5.
                  const cpp::CPoint origin(Number(w[2]), Number(w[3]));
                  Edit(instance, "Add text", [&](edif::CSymbol& s) { AddItem(s, std::make_unique<edif::CText>(w[4], origin)); });
                  return std::string();
                }}},
      {"undo", {"undo ?count?", 2, 3,
                [](CSeInstance& instance, const Words& w) {
                  Active(instance);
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
                         // The table allows 6 words for the sake of "set", so the tighter limit is
                         // checked here: "symbol attribute get name 1" has 5.
                         Require(w.size() <= 5, "wrong # args: should be \"symbol attribute get name ?owner?\"");
                         const edif::CAttribute* a =
                             Active(instance).activeSymbolPtr()->GetAttributes().getAttribute(name, OwnerWord(w, 4));
                         Require(a != nullptr, "no attribute \"" + name + "\"");
                         return a->GetValue();
                       }
                       if (action == "delete") {
                         Require(w.size() <= 5, "wrong # args: should be \"symbol attribute delete name ?owner?\"");
                         const int owner = OwnerWord(w, 4);
                         // Checked before Edit, so deleting an absent attribute fails without
                         // adding an undo step.
                         Require(Active(instance).activeSymbolPtr()->GetAttributes().existAttribute(name, owner),
                                 "no attribute \"" + name + "\"");
                         Edit(instance, "Delete attribute " + name,
                              [&](edif::CSymbol& s) { s.GetAttributes().eraseAttribute(name, owner); });
                         return {};
                       }
                       Require(action == "set", "unknown attribute action \"" + action + "\": must be set, get or delete");
                       // The table's minimum of 4 suits "get" and "delete"; "set" needs a fifth
                       // word, the value, which is read as w[4] below.
                       Require(w.size() >= 5, "wrong # args: should be \"symbol attribute set name value ?owner?\"");
                       Require(!name.empty(), "an attribute needs a name");
                       const int owner = OwnerWord(w, 5);
                       Edit(instance, "Set attribute " + name, [&](edif::CSymbol& s) {
                         // Taken from the symbol passed in, which is the working copy; changing
                         // the active symbol directly would bypass undo.
                         edif::CAttributes& attributes = s.GetAttributes();
                         // An existing attribute only gets a new value and is not inserted a
                         // second time.
                         if (edif::CAttribute* existing = attributes.getAttribute(name, owner))
                           existing->SetValue(w[4]);
                         else
                           attributes.insertAttribute(
                               edif::CAttribute(name, w[4], owner, 0, false, edif::CAttribute::kVisibilityNone));
                       });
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
    // A missing subcommand and an unknown one both end up as end(), so one check covers them
    // before the iterator is used.
    const auto it = w.size() > 1 ? Subcommands().find(w[1]) : Subcommands().end();
    Require(it != Subcommands().end(), Usage());
    const Subcommand& sub = it->second;
    Require(w.size() >= sub.minWords && w.size() <= sub.maxWords,
            std::string("wrong # args: should be \"symbol ") + sub.usage + "\"");
    result = sub.run(instance, w);
    return true;
  } catch (const Failure& failure) {
    // Only Failure is caught; an exception of another type passes on to the caller.
    result = failure.message;
    return false;
  }
}

}  // namespace

// The instance is captured by reference and has to outlive the registered command. Without an
// interpreter nothing is registered.
void RegisterSymbolCommand(CSeInstance& instance) {
  if (tcl::IInterpreter* interpreter = instance.tclGet())
    tcl::RegisterCommand(*interpreter, "symbol", [&instance](const Words& w, std::string& result) {
      return SymbolCommand(instance, w, result);
    });
}

}  // namespace symedit
