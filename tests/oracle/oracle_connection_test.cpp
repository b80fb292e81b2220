#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "db/db_error.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"
#include "support/silent_server.h"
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

// Points the stand-in's driver at another port (it takes the port from PGPORT) while it lives.
class DriverPort {
 public:
  explicit DriverPort(int port) : saved_(std::getenv("PGPORT") ? std::getenv("PGPORT") : "") {
    ::setenv("PGPORT", std::to_string(port).c_str(), 1);
  }
  ~DriverPort() { ::setenv("PGPORT", saved_.c_str(), 1); }
  DriverPort(const DriverPort&) = delete;
  DriverPort& operator=(const DriverPort&) = delete;

 private:
  std::string saved_;
};

TEST(OpenOracle, GivesUpWhenTheServerNeverAnswersAndSaysSo) {
  test::SilentServer silent;
  DriverPort port(silent.port());
  core::Login login = test::StandinLogin();
  login.serviceId = "127.0.0.1";
  db::OdbcConnection::Options options;
  options.loginTimeoutSeconds = 2;

  const auto started = std::chrono::steady_clock::now();
  try {
    OpenOracle(login, options);
    FAIL() << "logged in to a server that never answers";
  } catch (const db::DbError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("The server 127.0.0.1 gave no answer within 2 s: ", 0), 0u) << text;
    EXPECT_NE(text.find("timeout expired"), std::string::npos) << "the driver's own words: " << text;
    EXPECT_EQ(text.find(login.password), std::string::npos) << text;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
}  // namespace varnolt::oracle
