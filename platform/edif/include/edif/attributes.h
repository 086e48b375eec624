#pragma once
// Attributes of items, symbols and documents: an ordered list in which an
// attribute is known by its name and its owner together (the same name may
// stand once per owner). Names compare without regard to case (the stored
// spelling is kept), owners exactly. Inserting a name and owner that the list
// holds replaces that attribute, so a look-up is never ambiguous; appending
// one adds its value as a further display of the attribute held. A long
// list finds a name and owner through an index instead of a walk, so that
// filling a list of n attributes costs n look-ups, not n * n comparisons.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace edif {

class CAttribute {
 public:
  // Who an attribute belongs to; a look-up names the owner it wants.
  enum EOwner : int {
    kOwnerSystem = 0,    // flags the programs set (PFD_GENERATED)
    kOwnerInternal = 1,  // internal data of a symbol (PFD_PINNUMBERS)
    kOwnerFormat = 2,    // attributes of the schematic format ("#")
    kOwnerUser = 3,      // properties the user edits ("Pin Number")
  };
  enum EVisibility : int {
    kVisibilityNone = 0,
    kVisibilityValue = 1,
    kVisibilityName = 2,
    kVisibilityBoth = 3,
  };

  CAttribute() = default;
  CAttribute(std::string name, std::string value, int owner, int type, bool visible, int visibility)
      : name_(std::move(name)), value_(std::move(value)), owner_(owner), type_(type), visibility_(visibility),
        visible_(visible) {}
  CAttribute(const CAttribute& other)
      : name_(other.name_), value_(other.value_), owner_(other.owner_), type_(other.type_),
        visibility_(other.visibility_), visible_(other.visible_),
        more_(other.more_ ? std::make_unique<std::vector<Display>>(*other.more_) : nullptr) {}
  CAttribute& operator=(const CAttribute& other) {
    if (this != &other) *this = CAttribute(other);
    return *this;
  }
  CAttribute(CAttribute&&) noexcept = default;
  CAttribute& operator=(CAttribute&&) noexcept = default;
  ~CAttribute() = default;

  const std::string& GetName() const { return name_; }
  const std::string& GetValue() const { return value_; }
  void SetValue(std::string value) { value_ = std::move(value); }
  int GetOwner() const { return owner_; }
  int GetType() const { return type_; }
  bool IsVisible() const { return visible_; }
  int GetVisibility() const { return visibility_; }
  void SetVisibility(int visibility) { visibility_ = visibility; }

  // Displays: display 0 is the value and visibility above; further displays
  // (added by CAttributes::appendAttribute) carry their own value and visibility.
  std::size_t GetDisplayCount() const { return 1 + (more_ ? more_->size() : 0); }
  const std::string& GetValue(std::size_t display) const { return display ? More(display).value : value_; }
  int GetVisibility(std::size_t display) const { return display ? More(display).visibility : visibility_; }
  void SetVisibility(std::size_t display, int visibility) {
    (display ? More(display).visibility : visibility_) = visibility;
  }
  void AddDisplay(std::string value, int visibility) {
    if (!more_) more_ = std::make_unique<std::vector<Display>>();
    more_->push_back({std::move(value), visibility});
  }

 private:
  struct Display {
    std::string value;
    int visibility = kVisibilityNone;
  };
  // A further display (from 1); std::out_of_range when there is none.
  const Display& More(std::size_t display) const {
    static const std::vector<Display> kNone;
    return (more_ ? *more_ : kNone).at(display - 1);
  }
  Display& More(std::size_t display) {
    if (!more_) throw std::out_of_range("the attribute has no further display");
    return more_->at(display - 1);
  }

  // Documents hold millions of attributes and few have further displays:
  // those are kept apart, so an attribute is two texts and a few numbers.
  std::string name_;
  std::string value_;
  int owner_ = kOwnerSystem;
  int type_ = 0;
  int visibility_ = kVisibilityNone;
  bool visible_ = false;
  std::unique_ptr<std::vector<Display>> more_;
};

class CAttributes {
 public:
  using List = std::vector<CAttribute>;
  using iterator = List::iterator;
  using const_iterator = List::const_iterator;

  CAttributes() = default;
  CAttributes(const CAttributes& other);
  CAttributes& operator=(const CAttributes& other);
  CAttributes(CAttributes&&) noexcept = default;
  CAttributes& operator=(CAttributes&&) noexcept = default;
  ~CAttributes();

  bool existAttribute(const std::string& name, int owner) const;
  // The attribute of that name and owner, null when there is none.
  const CAttribute* getAttribute(const std::string& name, int owner) const;
  CAttribute* getAttribute(const std::string& name, int owner);
  // Its position, endAttributes() when there is none.
  const_iterator find_attribute(const std::string& name, int owner) const;
  iterator find_attribute(const std::string& name, int owner);
  const_iterator endAttributes() const { return list_.end(); }
  iterator endAttributes() { return list_.end(); }
  // Appends the attribute, or replaces the one of the same name and owner in
  // its place (all its displays).
  void insertAttribute(const CAttribute& attribute);
  void insertAttribute(CAttribute&& attribute);
  // Appends the attribute, or adds its value (display 0) as a further display
  // of the one of the same name and owner.
  void appendAttribute(const CAttribute& attribute);
  // Removes the attribute of that name and owner; false when there is none.
  bool eraseAttribute(const std::string& name, int owner);

  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  // An attribute changed through an iterator keeps its name and owner:
  // another name and owner goes through insertAttribute.
  iterator begin() { return list_.begin(); }
  iterator end() { return list_.end(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }

 private:
  // Positions by owner and name folded to lower case; kept while the list
  // is longer than kIndexFrom (a short list is walked).
  using Index = std::unordered_map<std::string, std::size_t>;
  static constexpr std::size_t kIndexFrom = 12;

  std::size_t Position(const std::string& name, int owner) const;  // size() when there is none
  void Added();  // after an append: indexes the new last attribute
  void Reindex();

  List list_;
  std::unique_ptr<Index> index_;
};

// The value of the internal attribute (owner kOwnerInternal) of that name; "" when there is none.
std::string get_internal_attribute(const CAttributes& attributes, const std::string& name);
// The value of the attribute of that name and owner; "" when there is none.
std::string get_attribute(const CAttributes& attributes, const std::string& name, int owner);

}  // namespace edif
