#pragma once

#include <fstream>
#include <random>
#include <string>

#include "db/sqlite_connection.h"
#include "staging/holding_process.h"

// Staging files a run cannot use, each as a user's machine may come to hold it.
namespace varnolt::test {

// Marks the file as one that only a newer engine may write: the engine opens it read-only,
// whoever runs the program, root included.
inline void MakeStagingFileReadOnly(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(18);
  file.put(3);  // the file format's write version
}

// Fills the file with bytes that are no database; returns them.
inline std::string FillWithNoise(const std::string& path) {
  std::string noise(8192, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  std::ofstream(path, std::ios::binary) << noise;
  return noise;
}

// The variable that names, to the test's own child process, the file it is to hold.
constexpr const char* kStagingLockHolder = "VARNOLT_STAGING_LOCK_HOLDER";

// In the child a test starts with HoldingProcess(kStagingLockHolder, path): holds that
// file with an exclusive lock until released, and says true. In the test itself, false.
inline bool HoldStagingFileIfChild() {
  const char* path = std::getenv(kStagingLockHolder);
  if (!path) return false;
  db::SqliteConnection holder;
  holder.open(path);
  holder.execute("BEGIN EXCLUSIVE");
  HoldingProcess::holdUntilReleased();
  holder.execute("ROLLBACK");
  return true;
}

}  // namespace varnolt::test
