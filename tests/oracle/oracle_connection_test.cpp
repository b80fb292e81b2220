#include <gtest/gtest.h>

#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "support/standin.h"

namespace varnolt::oracle {
namespace {

TEST(CanConnect, IsTrueOnlyForALoginThatConnects) {
  const core::Login good = test::StandinLogin();
  EXPECT_TRUE(CanConnect(good));

  core::Login wrongPassword = good;
  wrongPassword.password = "not-" + good.password;
  core::Login unreachable = good;
  unreachable.serviceId = "127.0.0.9";  // loopback, but nothing listens there
  for (const core::Login& bad : {wrongPassword, unreachable, core::Login{}}) EXPECT_FALSE(CanConnect(bad));
}

// A password holding ';' or '}' must log in, and must not be able to add attributes.
TEST(CanConnect, AcceptsPasswordsWithConnectionStringCharacters) {
  db::OdbcConnection admin = test::StandinConnection();
  const std::string user = test::UniqueName("login_user");
  const std::string password = "se;cr}et{ ;Uid=scott ";
  std::string literal = "'";
  for (char c : password) literal += c == '\'' ? std::string("''") : std::string(1, c);
  literal += "'";
  admin.execute("CREATE ROLE " + QuoteOracleName(user) + " LOGIN PASSWORD " + literal);

  core::Login login = test::StandinLogin();
  login.user = user;
  login.password = password;
  EXPECT_TRUE(CanConnect(login));
  login.password = "se;cr}et{";
  EXPECT_FALSE(CanConnect(login));
  admin.execute("DROP ROLE " + QuoteOracleName(user));
}

}  // namespace
}  // namespace varnolt::oracle
