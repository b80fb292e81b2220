/*
 * Tests the password store against the secret service the test script provides. They cover how an
 * entry's key is built, storing and reading each login's password apart, removal by the store's
 * own tool, a paused store, and having no store at all. Each test writes under its own test SID.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/password_store.h"
#include "app/secret_store_control.h"
#include "support/child_run.h"

namespace varnolt::app {
namespace {

TEST(PasswordStore, AnEntrysKeyNamesItsLoginAndNoOther) {
  EXPECT_EQ(StoredPasswordKey("ZEPH", "scott"), "scott@ZEPH");
  // A '%' or '@' in either part is escaped as %25 or %40, so the one '@' left separates the user
  // from the SID.
  EXPECT_EQ(StoredPasswordKey("ZE@PH", "sc%ott"), "sc%25ott@ZE%40PH");
  // Each pair would give "a@b@c" if "@" were kept as it is.
  EXPECT_NE(StoredPasswordKey("b@c", "a"), StoredPasswordKey("c", "a@b"));
  // The escaped text "%40" must still differ from a raw "@", which holds only because '%' is
  // escaped too.
  EXPECT_NE(StoredPasswordKey("%40", "a"), StoredPasswordKey("@", "a"));
}

// Runs under the test script's unlocked secret store.
TEST(PasswordStore, RemembersEachLoginsPasswordApart) {
  const QString sid = "ZEPH_PasswordStore";
  const test::StoredPasswordForgotten forgetScott(sid, "scott"), forgetFirst(sid, "a@b"), forgetSecond(sid + "@b", "a");
  // Each password is written over the same entry and read back exactly, including one with spaces,
  // non-ASCII letters and the empty one.
  for (const QString& password : {QString("tiger"), QString::fromUtf8(" sp;ace}d Grüße "), QString("")}) {
    ASSERT_EQ(WriteStoredPassword(sid, "scott", password), SecretStoreAnswer::Answered);
    const PasswordLookup lookup = ReadStoredPassword(sid, "scott");
    EXPECT_EQ(lookup.answer, SecretStoreAnswer::Answered);
    EXPECT_EQ(lookup.password, std::optional<QString>(password));
  }
  // Two logins made of the same letters in different parts keep their own passwords.
  ASSERT_EQ(WriteStoredPassword(sid, "a@b", "first"), SecretStoreAnswer::Answered);
  ASSERT_EQ(WriteStoredPassword(sid + "@b", "a", "second"), SecretStoreAnswer::Answered);
  EXPECT_EQ(ReadStoredPassword(sid, "a@b").password, std::optional<QString>("first"));
  EXPECT_EQ(ReadStoredPassword(sid + "@b", "a").password, std::optional<QString>("second"));
  // Lookups that differ only in the user's case, a trailing space in the SID, or another SID get
  // an answer with no password, so matching is exact.
  for (const auto& [serviceId, user] : {std::pair{sid, QString("SCOTT")}, std::pair{sid + " ", QString("scott")},
                                        std::pair{QString("OTHER"), QString("scott")}}) {
    const PasswordLookup none = ReadStoredPassword(serviceId, user);
    EXPECT_EQ(none.answer, SecretStoreAnswer::Answered) << user.toStdString();
    EXPECT_EQ(none.password, std::nullopt) << serviceId.toStdString() << " " << user.toStdString();
  }
}

// The entry is the one the user's own tool finds and removes by its attributes.
TEST(PasswordStore, TheSecretStoresToolRemovesALoginsEntry) {
  ASSERT_EQ(WriteStoredPassword("ZEPH_Tool", "scott", "tiger"), SecretStoreAnswer::Answered);
  ASSERT_EQ(WriteStoredPassword("ZEPH_Tool", "adams", "wood"), SecretStoreAnswer::Answered);
  test::ForgetStoredPassword("ZEPH_Tool", "scott");
  EXPECT_EQ(ReadStoredPassword("ZEPH_Tool", "scott").password, std::nullopt);
  EXPECT_EQ(ReadStoredPassword("ZEPH_Tool", "adams").password, std::optional<QString>("wood"));
  test::ForgetStoredPassword("ZEPH_Tool", "adams");
}

TEST(PasswordStore, AStoreThatDoesNotAnswerInTimeIsNotTakenForOneWithoutThePassword) {
  const test::StoredPasswordForgotten forget("ZEPH_Paused", "scott");
  ASSERT_EQ(WriteStoredPassword("ZEPH_Paused", "scott", "tiger"), SecretStoreAnswer::Answered);
  {
    const test::PausedSecretStore paused;
    if (!paused.paused()) GTEST_SKIP() << "not the test script's secret store";
    QElapsedTimer waited;
    waited.start();
    const PasswordLookup lookup = ReadStoredPassword("ZEPH_Paused", "scott");
    // A paused store gives NoAnswer rather than an answer without a password, and it gives it
    // within 10 seconds.
    EXPECT_EQ(lookup.answer, SecretStoreAnswer::NoAnswer);
    EXPECT_EQ(lookup.password, std::nullopt);
    EXPECT_LT(waited.elapsed(), 10000);
  }
  // Once paused is out of scope, the store answers again and the entry is still there.
  EXPECT_EQ(ReadStoredPassword("ZEPH_Paused", "scott").password, std::optional<QString>("tiger"));
}

// Runs itself again in a child process on a bus without a secret service, and on none.
TEST(PasswordStore, WithoutASecretServiceNothingIsRememberedAndNothingHangs) {
  if (test::InChildRun()) {
    EXPECT_EQ(WriteStoredPassword("ZEPH", "scott", "tiger"), SecretStoreAnswer::NoSecretStore);
    const PasswordLookup lookup = ReadStoredPassword("ZEPH", "scott");
    EXPECT_EQ(lookup.answer, SecretStoreAnswer::NoSecretStore);
    EXPECT_EQ(lookup.password, std::nullopt);
    return;
  }
  // The parent runs this test in a child twice: once on a bus without a secret service and once
  // with no bus.
  test::RunCurrentTestInChild(test::ChildBus::WithoutSecretService);
  test::RunCurrentTestInChild(test::ChildBus::None);
}

}  // namespace
}  // namespace varnolt::app
