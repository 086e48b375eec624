// Attribute lists: known by name and owner together.
#include "edif/attributes.h"

#include "cpp/strings.h"

namespace edif {

namespace {
// Keeps attributes in a list and finds them by owner and case-folded name together, so owner 2
// with "Name" has the key "2:name". Position is the one look-up behind the getters, the inserts
// and the erase: it scans a short list and asks the index once there is one. The index maps a key
// to a position in list_, so each change to the list has to be followed by the matching change to
// the index, which is the work of Added, Reindex and eraseAttribute.
std::string IndexKey(const std::string& name, int owner) {
  std::string key = std::to_string(owner);
  key += ':';
  key += cpp::ToLower(name);
  return key;
}
}  // namespace

// The index holds positions and no pointers, so a plain copy of it fits the copied list.
CAttributes::CAttributes(const CAttributes& other) : list_(other.list_) {
  if (other.index_) index_ = std::make_unique<Index>(*other.index_);
}

CAttributes& CAttributes::operator=(const CAttributes& other) {
  if (this != &other) {
    list_ = other.list_;
    index_ = other.index_ ? std::make_unique<Index>(*other.index_) : nullptr;
  }
  return *this;
}

CAttributes::~CAttributes() = default;

// Returns list_.size() for a miss; the callers compare with that value or turn it into end().
std::size_t CAttributes::Position(const std::string& name, int owner) const {
  if (index_) {
    auto found = index_->find(IndexKey(name, owner));
    return found == index_->end() ? list_.size() : found->second;
  }
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (list_[i].GetOwner() == owner && cpp::EqualNoCase(list_[i].GetName(), name)) return i;
  return list_.size();
}

// To be called right after push_back, since it takes the last element as the new one. The index is
// built when the list first grows past kIndexFrom.
void CAttributes::Added() {
  if (index_)
    index_->emplace(IndexKey(list_.back().GetName(), list_.back().GetOwner()), list_.size() - 1);
  else if (list_.size() > kIndexFrom)
    Reindex();
}

void CAttributes::Reindex() {
  if (list_.size() <= kIndexFrom) {
    index_.reset();
    return;
  }
  auto index = std::make_unique<Index>();
  index->reserve(list_.size());
  for (std::size_t i = 0; i < list_.size(); ++i)
    index->emplace(IndexKey(list_[i].GetName(), list_[i].GetOwner()), i);  // the first of a key stays
  index_ = std::move(index);
}

bool CAttributes::existAttribute(const std::string& name, int owner) const {
  return Position(name, owner) != list_.size();
}

const CAttribute* CAttributes::getAttribute(const std::string& name, int owner) const {
  const std::size_t at = Position(name, owner);
  return at == list_.size() ? nullptr : &list_[at];
}

CAttribute* CAttributes::getAttribute(const std::string& name, int owner) {
  const std::size_t at = Position(name, owner);
  return at == list_.size() ? nullptr : &list_[at];
}

// A miss gives end(), because Position then returns the size of the list.
CAttributes::const_iterator CAttributes::find_attribute(const std::string& name, int owner) const {
  return list_.begin() + static_cast<std::ptrdiff_t>(Position(name, owner));
}

CAttributes::iterator CAttributes::find_attribute(const std::string& name, int owner) {
  return list_.begin() + static_cast<std::ptrdiff_t>(Position(name, owner));
}

void CAttributes::insertAttribute(const CAttribute& attribute) { insertAttribute(CAttribute(attribute)); }

void CAttributes::insertAttribute(CAttribute&& attribute) {
  const std::size_t at = Position(attribute.GetName(), attribute.GetOwner());
  if (at != list_.size()) {
    list_[at] = std::move(attribute);  // the same owner and folded name: its index entry stays
    return;
  }
  list_.push_back(std::move(attribute));
  Added();
}

// An attribute already there keeps its first value and gains the new value and visibility as a
// further display, where insertAttribute would replace it whole.
void CAttributes::appendAttribute(const CAttribute& attribute) {
  const std::size_t at = Position(attribute.GetName(), attribute.GetOwner());
  if (at != list_.size()) {
    list_[at].AddDisplay(attribute.GetValue(), attribute.GetVisibility());
    return;
  }
  list_.push_back(attribute);
  Added();
}

bool CAttributes::eraseAttribute(const std::string& name, int owner) {
  const std::size_t at = Position(name, owner);
  if (at == list_.size()) return false;
  if (index_) {  // its entry goes and the positions behind it move up, without hashing every name again
    // The key is built from the element, so this has to come before the element leaves the list.
    // With position 3 erased from six, the entries 4 and 5 become 3 and 4.
    index_->erase(IndexKey(list_[at].GetName(), list_[at].GetOwner()));
    if (at + 1 < list_.size())
      for (auto& entry : *index_)
        if (entry.second > at) --entry.second;
  }
  list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(at));
  // Back at the threshold the index goes and Position scans again, the same limit Added and
  // Reindex use.
  if (list_.size() <= kIndexFrom) index_.reset();
  return true;
}

// A missing attribute and one with an empty value give the same result here; use getAttribute to
// tell them apart.
std::string get_internal_attribute(const CAttributes& attributes, const std::string& name) {
  const CAttribute* found = attributes.getAttribute(name, CAttribute::kOwnerInternal);
  return found ? found->GetValue() : std::string();
}

std::string get_attribute(const CAttributes& attributes, const std::string& name, int owner) {
  const CAttribute* found = attributes.getAttribute(name, owner);
  return found ? found->GetValue() : std::string();
}

}  // namespace edif
