#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "oracle/connection_string.h"

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string Trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Splits a connection string as ODBC reads it: "key=value" pairs ended by ';'; a value
// in braces runs to the first '}' that is not doubled and may hold ';', '=' and '{';
// blanks around a plain value do not count. False when the string does not parse.
bool Parse(const std::string& text, Attributes& attributes) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t equals = text.find('=', at);
    if (equals == std::string::npos) return false;
    const std::string key = text.substr(at, equals - at);
    if (key.find(';') != std::string::npos) return false;
    at = equals + 1;
    std::string value;
    if (at < text.size() && text[at] == '{') {
      for (++at;; ++at) {
        if (at >= text.size()) return false;
        if (text[at] != '}') {
          value += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '}') {
          value += '}';
          ++at;
        } else {
          ++at;
          break;
        }
      }
      if (at < text.size() && text[at] != ';') return false;
    } else {
      const std::size_t end = std::min(text.find(';', at), text.size());
      value = Trimmed(text.substr(at, end - at));
      at = end;
    }
    attributes.emplace_back(key, value);
    ++at;  // past the ';'
  }
  return true;
}

}  // namespace

// Whatever the user types into the three login fields, the connection string holds
// exactly the four attributes, each with the field's text unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  varnolt::core::Login login;
  login.serviceId = input.ConsumeRandomLengthString(64);
  login.user = input.ConsumeRandomLengthString(64);
  login.password = input.ConsumeRemainingBytesAsString();
  // A text field cannot hold a zero byte, and the driver manager would stop reading at one.
  for (const std::string* field : {&login.serviceId, &login.user, &login.password}) {
    if (field->find('\0') != std::string::npos) return 0;
  }

  const std::string text = varnolt::oracle::OracleConnectionString(login);
  Attributes attributes;
  FUZZ_CHECK(Parse(text, attributes));
  const Attributes expected = {
      {"Driver", "Microsoft ODBC for Oracle"}, {"Server", login.serviceId}, {"Uid", login.user}, {"Pwd", login.password}};
  FUZZ_CHECK(attributes == expected);

  for (const std::string* field : {&login.serviceId, &login.user, &login.password}) {
    Attributes single;
    FUZZ_CHECK(Parse("Pwd=" + varnolt::oracle::EscapeConnectionValue(*field) + ";", single));
    FUZZ_CHECK(single == (Attributes{{"Pwd", *field}}));
  }
  return 0;
}
