#include "staging/staging_lock.h"

#include <cerrno>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnolt::staging {
namespace {

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path) {
  // Reads "<what> <path>: <the error number's standard text>".
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

}  // namespace

// Each lock opens the file anew: flock locks belong to the open file description, so a
// second lock in the same process conflicts with the first as one in another process does.
StagingLock::StagingLock(const std::string& stagingPath) {
  const std::string lockPath = stagingPath + ".lock";
  descriptor_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor_ < 0) ThrowSystemError("cannot open the lock file", lockPath);
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) return;
  const int error = errno;
  ::close(descriptor_);
  if (error == EWOULDBLOCK) throw StagingInUse(stagingPath);
  errno = error;
  ThrowSystemError("cannot lock", lockPath);
}

StagingLock::~StagingLock() { ::close(descriptor_); }

// The staging file keeps copies of the user's tables and their join results between
// runs, so no one but the user may read it. SQLite gives its journal the file's mode.
void MakeStagingFilePrivate(const std::string& stagingPath) {
  const int created = ::open(stagingPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (created >= 0) {
    ::close(created);
    return;
  }
  if (errno != EEXIST) ThrowSystemError("cannot create the staging file", stagingPath);
  struct stat status {};
  // What is not a file of the user's is left for opening it to report.
  if (::stat(stagingPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return;
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
  if (::chmod(stagingPath.c_str(), status.st_mode & S_IRWXU) != 0) {
    ThrowSystemError("cannot restrict access to the staging file", stagingPath);
  }
}

}  // namespace varnolt::staging
