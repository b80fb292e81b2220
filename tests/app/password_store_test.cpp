#include <gtest/gtest.h>

#include "app/password_store.h"
#include "support/child_run.h"

namespace varnolt::app {
namespace {

// Runs under the test script's unlocked secret store.
TEST(PasswordStore, RemembersThePasswordInTheSecretStore) {
  for (const QString& password : {QString("tiger"), QString::fromUtf8(" sp;ace}d Grüße "), QString("")}) {
    ASSERT_TRUE(WriteStoredPassword(password));
    EXPECT_EQ(ReadStoredPassword(), std::optional<QString>(password));
  }
}

// Runs itself again in a child process on a bus without a secret service.
TEST(PasswordStore, WithoutASecretServiceNothingIsRememberedAndNothingHangs) {
  if (test::InChildRun()) {
    EXPECT_FALSE(WriteStoredPassword("tiger"));
    EXPECT_EQ(ReadStoredPassword(), std::nullopt);
    return;
  }
  test::RunCurrentTestInChild(test::ChildBus::WithoutSecretService);
}

}  // namespace
}  // namespace varnolt::app
