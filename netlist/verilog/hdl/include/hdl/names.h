#pragma once
// Names in the HDL model. Every name the model stores is a name object made
// by the run's object factory, which knows the target language: how a raw
// design name becomes a legal identifier, how names compare, how a port type
// is spelt as a direction. verinet installs the Verilog factory.
//
// A raw name becomes a legal Verilog identifier so:
//   - "\text\" (a backslash, text, a backslash: an extended name from a model
//     attribute) stays one escaped identifier: "\text\ " with its inner
//     blanks and non-printable characters turned into '_';
//   - a name of ASCII letters, digits and '_' that begins with a letter and
//     is no keyword of Verilog-2005 stays as it is;
//   - any other name is escaped: "\" + the name (blanks and non-printable
//     characters turned into '_') + " "; the empty name gives "\_ ".
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <kelmar/Kelmar.h>
#include <verinet/options.h>

namespace kelmar2hdl {

class HDLName {
 public:
  virtual ~HDLName() = default;
  virtual const std::string& GetName() const = 0;
  // The text as a C string, valid while the object lives.
  virtual const char* c_str() const = 0;
};
using HDLNamePtr = std::shared_ptr<HDLName>;

class CHDLObjectFactory {
 public:
  virtual ~CHDLObjectFactory() = default;
  // A name object holding the legal form of a raw name.
  virtual HDLNamePtr CreateName(const std::string& raw) const = 0;
  // A name object holding the text unchanged.
  virtual HDLNamePtr CreateVerbatimName(const std::string& text) const = 0;
  // The legal form of a raw name, as CreateName holds it.
  virtual std::string LegalName(const std::string& raw) const { return CreateName(raw)->GetName(); }
  // Every line feed becomes a backslash and 'n'.
  virtual std::string EscapeString(const std::string& text) const = 0;
  // The legal base, "[", the index, "]".
  virtual std::string MakeBitName(const std::string& base, int index) const = 0;
  // The direction word of a port type number (always true).
  virtual bool GetPortDirection(int portType, std::string& direction) const = 0;
  virtual bool LessName(const std::string& a, const std::string& b) const = 0;
  virtual bool EqualName(const std::string& a, const std::string& b) const = 0;
  virtual bool IsCaseSensitive() const = 0;
};
using CHDLObjectFactoryPtr = std::shared_ptr<CHDLObjectFactory>;

// The run's factory (empty until the run installs one). Called for most
// names of a design, it lends the run's pointer instead of a counted copy.
void SetObjectFactory(CHDLObjectFactoryPtr factory);
const CHDLObjectFactoryPtr& GetObjectFactory();

}  // namespace kelmar2hdl

namespace verinet {

class VerilogName : public kelmar2hdl::HDLName {
 public:
  struct Verbatim {};
  // The legal form of a raw name.
  explicit VerilogName(const std::string& raw) : m_text(Legalize(raw)) {}
  // The text unchanged.
  VerilogName(std::string text, Verbatim) : m_text(std::move(text)) {}

  const std::string& GetName() const override { return m_text; }
  const char* c_str() const override { return m_text.c_str(); }

  static std::string Legalize(const std::string& raw);
  // "\" + the name with blanks and non-printable characters as '_' + " ".
  static std::string EscapeIdentifier(const std::string& name);

 private:
  std::string m_text;
};

// How Legalize treats a raw name.
enum class NameForm {
  kExtended,  // "\text\": kept as one escaped identifier
  kPlain,     // a legal identifier as it stands
  kEscaped,   // escaped
};
NameForm ClassifyName(std::string_view raw);
// Whether the word is a keyword of Verilog-2005 or SystemVerilog (BuildVerilogReservedWords).
bool IsVerilogKeyword(std::string_view word);
// A legal name with a prefix (-p) in front, legal as a whole: an escaped
// name takes the prefix inside its escape (`\X_1U `, not `X_\1U `), a plain
// one is legalised again (the two may make a keyword: `in` and `put`).
std::string PrefixedName(const std::string& prefix, const std::string& legal);

class CVerilogObjectFactory : public kelmar2hdl::CHDLObjectFactory {
 public:
  // The port-type map of the -porttype_ options (none: the defaults only).
  explicit CVerilogObjectFactory(std::shared_ptr<const PortTypeMap> portTypes = nullptr)
      : m_portTypes(std::move(portTypes)) {}

  kelmar2hdl::HDLNamePtr CreateName(const std::string& raw) const override;
  kelmar2hdl::HDLNamePtr CreateVerbatimName(const std::string& text) const override;
  std::string LegalName(const std::string& raw) const override { return VerilogName::Legalize(raw); }
  std::string EscapeString(const std::string& text) const override;
  std::string MakeBitName(const std::string& base, int index) const override;
  // "input" (1), "output" (2), "inout" (3, 9, 11, 17); the -porttype_ value
  // of the type wins; "input" when neither gives a word.
  bool GetPortDirection(int portType, std::string& direction) const override;
  bool LessName(const std::string& a, const std::string& b) const override { return a < b; }
  bool EqualName(const std::string& a, const std::string& b) const override { return a == b; }
  bool IsCaseSensitive() const override { return true; }

 private:
  // The names made last, by raw text: a design repeats its pin and model
  // names at every instance, and a name object is immutable, so a repeated
  // raw name shares the object made first.
  struct RecentName {
    std::string raw;
    kelmar2hdl::HDLNamePtr name;
  };
  static constexpr std::size_t kRecentNames = 4096;

  std::shared_ptr<const PortTypeMap> m_portTypes;
  mutable std::vector<RecentName> m_recent;
};

// The keywords of Verilog-2005, which a plain identifier must not be.
const std::set<std::string>& BuildVerilogReservedWords();

}  // namespace verinet

// The block's name; throws the database's failed Kelmar::Result.
std::string GetBlockName(const Kelmar::ContainerT<Kelmar::IBlock>& block);

// The plain form of an escaped identifier: without a leading backslash and
// then without a trailing blank.
std::string UnescapeName(const std::string& name);
