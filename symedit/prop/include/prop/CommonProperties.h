#pragma once
// The common text properties that symbols, pins, nets and other objects may
// carry. Definitions are read from "*TEXTPROP" lines of a definitions file,
// kept by property name (byte order) and only ever added; the editor asks
// which names apply to a kind of object and whether a value is acceptable.
//
// A definition line holds at least 17 tokens, blank-separated or in double
// quotes: *TEXTPROP id kinds size1 "caption" size2 "name" height
// VISIBLE|INVISIBLE SINGLE|MULTIPLE TEMPLATE|NOTEMPLATE "extra" numberA flags
// valueKind n15 n16 [class]. Invalid lines are skipped without a message.
#include <boost/noncopyable.hpp>

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace prop {

// Bits of SPropertyDefinition::kinds.
enum PropertyKind : int {
  kLoose = 1,
  kCell = 2,
  kPin = 4,
  kNet = 8 | 16,
  kBorder = 32,
};

// Value kinds of SPropertyDefinition::valueKind.
enum ValueKind : int { kIntegerValue = 1, kRealValue = 2, kTextValue = 3 };

struct SPropertyDefinition {
  int id = 0;
  int kinds = kLoose;
  int firstSize = 0;
  std::string caption;
  int secondSize = 0;
  std::string name;
  int height = 0;  // points
  bool visible = false;
  bool multiple = false;
  std::string extraText;
  int numberA = 0;
  int flags = 0;
  int propertyClass = 1;
  int valueKind = kTextValue;
};

class CCommonPropertiersRepository : private boost::noncopyable {
 public:
  CCommonPropertiersRepository();
  virtual ~CCommonPropertiersRepository();

  // Adds every valid definition line of the file; a file that cannot be
  // opened adds nothing.
  void load(const std::string& path);
  void load(std::istream& in);
  // Stores the definition under its name, replacing one of the same name.
  void add(const SPropertyDefinition& definition);
  bool contains(const std::string& name) const;
  // The definition of a name that exists (std::out_of_range for another).
  const SPropertyDefinition& get(const std::string& name) const;
  // In name order, the definitions whose kinds share a bit with the mask and
  // whose flags have bit 0 set, or are 0 with class 2.
  std::vector<std::string> names(int kindMask) const;
  // The name of the first definition (in name order) with that id; "" when none.
  std::string nameOfId(int id) const;
  std::size_t count() const;

  // False with `error` set ("too long value", "expected integer value",
  // "expected real value") when the value does not fit the definition.
  static bool checkValue(const std::string& value, const SPropertyDefinition& definition, std::string& error);
  static bool isNumericClass(const SPropertyDefinition& definition);
  // "0.5in" and "12.7mm" give 36; a text without "in" or "mm" gives 0.
  static int toPoints(const std::string& text);
  // Takes the first token off `text` (a double-quoted part without its quotes,
  // else the first run of non-blank characters), both trimmed.
  static std::string firstToken(std::string& text);
  // The definition that a line describes; false when the line is no valid
  // definition line.
  static bool parseLine(const std::string& line, SPropertyDefinition& definition);

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace prop
