#pragma once
// Tests of what a program does when the system refuses it a file (a mode-000
// ini file, a folder it may not search or change). Root is refused nothing,
// and CI runs as root: there the step that must be refused runs with the
// rights of an unprivileged user (nobody), in the test's own process
// (UnprivilegedRights) or in a program it starts (AsUnprivilegedUser); run as
// any other user, both change nothing. The fixture must lie where that user
// can reach it: OpenToUnprivilegedUser opens the test's folder for search
// and fails the test when a folder above it is closed.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

inline constexpr uid_t kUnprivilegedUid = 65534;  // nobody
inline constexpr gid_t kUnprivilegedGid = 65534;  // nogroup

// While it lives, files are opened with the rights of the unprivileged user
// (effective user and group, no supplementary groups) when the test runs as
// root; the rights are restored when it ends.
class UnprivilegedRights {
 public:
  UnprivilegedRights() {
    if (::geteuid() != 0) return;
    const int count = ::getgroups(0, nullptr);
    groups_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups_.data()) < 0) groups_.clear();
    gid_ = ::getegid();
    if (::setgroups(0, nullptr) != 0 || ::setegid(kUnprivilegedGid) != 0 || ::seteuid(kUnprivilegedUid) != 0) {
      ADD_FAILURE() << "cannot take on the unprivileged user's rights: " << std::strerror(errno);
      Restore();
      return;
    }
    active_ = true;
  }
  ~UnprivilegedRights() {
    if (active_) Restore();
  }
  UnprivilegedRights(const UnprivilegedRights&) = delete;
  UnprivilegedRights& operator=(const UnprivilegedRights&) = delete;

 private:
  void Restore() {
    if (::seteuid(0) != 0 || ::setegid(gid_) != 0 || ::setgroups(groups_.size(), groups_.data()) != 0)
      ADD_FAILURE() << "cannot take back root's rights: " << std::strerror(errno);
    active_ = false;
  }

  std::vector<gid_t> groups_;
  gid_t gid_ = 0;
  bool active_ = false;
};

// `argv` started with the unprivileged user's rights (through setpriv, real
// and effective ids, no supplementary groups) when the test runs as root;
// else `argv` itself.
inline std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv) {
  if (::geteuid() != 0) return argv;
  const std::vector<std::string> drop = {"setpriv", "--reuid=" + std::to_string(kUnprivilegedUid),
                                         "--regid=" + std::to_string(kUnprivilegedGid), "--clear-groups", "--"};
  argv.insert(argv.begin(), drop.begin(), drop.end());
  return argv;
}

// Opens the test's own `folder` for search by other users (its files keep
// their modes) and checks that the unprivileged user reaches it; where the
// folders above it are closed to other users the test fails, naming them.
inline bool OpenToUnprivilegedUser(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::permissions(folder, std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add, error);
  if (error) {
    ADD_FAILURE() << "cannot open " << folder << " for search: " << error.message();
    return false;
  }
  if (::geteuid() != 0) return true;
  struct stat st;
  int result = 0;
  int reason = 0;
  {
    UnprivilegedRights rights;
    result = ::stat(folder.c_str(), &st);
    reason = errno;
  }
  if (result != 0) {
    ADD_FAILURE() << "the unprivileged user cannot reach " << folder << " (" << std::strerror(reason)
                  << "): a folder above it is closed to other users (scripts/test opens its temporary folder "
                     "for search)";
    return false;
  }
  return true;
}

}  // namespace testkit
