#pragma once

#include <string>

#include "core/refusal.h"

namespace varnolt::staging {

// The staging file is another run's, for now.
class StagingInUse : public core::Refusal {
 public:
  explicit StagingInUse(const std::string& stagingPath)
      : core::Refusal(stagingPath + " is in use by another Varnolt run") {}
};

// One run's exclusive hold on a staging file, from its first copy to its end: an flock
// on "<staging path>.lock" beside the file, released when the lock is destroyed or its
// process dies. The lock file stays; deleting it would let two runs lock two files.
class StagingLock {
 public:
  // Throws StagingInUse ("<path> is in use by another Varnolt run") when another lock,
  // in this process or any other, holds the file; std::system_error when the lock file
  // cannot be opened or locked.
  explicit StagingLock(const std::string& stagingPath);
  ~StagingLock();
  StagingLock(const StagingLock&) = delete;
  StagingLock& operator=(const StagingLock&) = delete;

 private:
  int descriptor_;
};

// Creates a missing staging file empty, readable and writable by the user alone; takes
// the group's and others' access away from an existing one that the user owns.
void MakeStagingFilePrivate(const std::string& stagingPath);

}  // namespace varnolt::staging
