// The regular expressions on Boost.Regex, whose matcher works without deep
// recursion and gives up (with an exception, turned into "no match") on
// patterns that would take too long, so no text can crash or hang a search.
#include "patmatch/RegEx.h"

#include <boost/regex.hpp>

#include <exception>
#include <vector>

namespace flow_utils {

struct RegEx::Impl {
  boost::regex expression;
  bool valid = false;
  int options = 0;
  std::string error;
  std::vector<std::string> groups;
};

RegEx::RegEx(const char* pattern, int options) : m_impl(std::make_unique<Impl>()) {
  m_impl->options = options;
  try {
    m_impl->expression.assign(pattern ? pattern : "", boost::regex::perl);
    m_impl->valid = true;
  } catch (const std::exception& e) {
    m_impl->error = e.what();
  }
}

RegEx::~RegEx() = default;

bool RegEx::IsValid() const { return m_impl->valid; }
const std::string& RegEx::Error() const { return m_impl->error; }

bool RegEx::Search(std::string_view text) {
  if (!m_impl->valid) return false;
  auto flags = boost::match_default;
  if (m_impl->options & kAnchored) flags |= boost::match_continuous;
  boost::match_results<std::string_view::const_iterator> match;
  try {
    if (!boost::regex_search(text.begin(), text.end(), match, m_impl->expression, flags)) return false;
  } catch (const std::exception&) {
    return false;
  }
  m_impl->groups.clear();
  m_impl->groups.reserve(match.size());
  for (std::size_t i = 0; i < match.size(); ++i)
    m_impl->groups.push_back(match[i].matched ? match[i].str() : std::string());
  return true;
}

int RegEx::GroupCount() const { return static_cast<int>(m_impl->groups.size()); }

std::string RegEx::Group(int group) const {
  if (group < 0 || group >= GroupCount()) return std::string();
  return m_impl->groups[static_cast<std::size_t>(group)];
}

}  // namespace flow_utils
