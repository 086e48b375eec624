/*
 * Closes the descriptor held, if any, then stores -1 so that a repeated Reset closes nothing.
 */
#include "port/unique_fd.h"

#include <unistd.h>

namespace port {

void UniqueFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace port
