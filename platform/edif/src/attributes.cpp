// Attribute lists: known by name and owner together.
#include "edif/attributes.h"

#include <algorithm>

#include "cpp/strings.h"

namespace edif {

namespace {
template <class It>
It FindIn(It begin, It end, const std::string& name, int owner) {
  return std::find_if(begin, end, [&](const CAttribute& a) { return a.GetOwner() == owner && cpp::EqualNoCase(a.GetName(), name); });
}
}  // namespace

bool CAttributes::existAttribute(const std::string& name, int owner) const {
  return find_attribute(name, owner) != list_.end();
}

const CAttribute* CAttributes::getAttribute(const std::string& name, int owner) const {
  auto found = find_attribute(name, owner);
  return found == list_.end() ? nullptr : &*found;
}

CAttribute* CAttributes::getAttribute(const std::string& name, int owner) {
  auto found = find_attribute(name, owner);
  return found == list_.end() ? nullptr : &*found;
}

CAttributes::const_iterator CAttributes::find_attribute(const std::string& name, int owner) const {
  return FindIn(list_.begin(), list_.end(), name, owner);
}

CAttributes::iterator CAttributes::find_attribute(const std::string& name, int owner) {
  return FindIn(list_.begin(), list_.end(), name, owner);
}

void CAttributes::insertAttribute(const CAttribute& attribute) {
  auto found = find_attribute(attribute.GetName(), attribute.GetOwner());
  if (found != list_.end())
    *found = attribute;
  else
    list_.push_back(attribute);
}

void CAttributes::appendAttribute(const CAttribute& attribute) {
  auto found = find_attribute(attribute.GetName(), attribute.GetOwner());
  if (found != list_.end())
    found->AddDisplay(attribute.GetValue(), attribute.GetVisibility());
  else
    list_.push_back(attribute);
}

bool CAttributes::eraseAttribute(const std::string& name, int owner) {
  auto found = find_attribute(name, owner);
  if (found == list_.end()) return false;
  list_.erase(found);
  return true;
}

std::string get_internal_attribute(const CAttributes& attributes, const std::string& name) {
  const CAttribute* found = attributes.getAttribute(name, CAttribute::kOwnerInternal);
  return found ? found->GetValue() : std::string();
}

std::string get_attribute(const CAttributes& attributes, const std::string& name, int owner) {
  const CAttribute* found = attributes.getAttribute(name, owner);
  return found ? found->GetValue() : std::string();
}

}  // namespace edif
