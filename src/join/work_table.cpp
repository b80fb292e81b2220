#include "join/work_table.h"

#include <random>

#include "join/result_statements.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"

namespace varnolt::join {
namespace {

constexpr std::string_view kPrefix = "VARNOLT_WRK_";
constexpr std::size_t kTimeDigits = 13;  // milliseconds since 1970
constexpr std::size_t kRandomDigits = 4;
constexpr std::size_t kNameBytes = kPrefix.size() + kTimeDigits + 1 + kRandomDigits;
static_assert(kNameBytes <= 30, "Oracle names are at most 30 bytes");

long long MillisecondsOf(WorkTable::Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Fixed-width digits, leading zeros kept.
std::string Digits(unsigned long long value, std::size_t width, unsigned base) {
  std::string digits(width, '0');
  for (std::size_t i = width; i > 0 && value > 0; --i, value /= base) digits[i - 1] = "0123456789ABCDEF"[value % base];
  return digits;
}

std::string NewName(WorkTable::Clock::time_point runStart) {
  std::random_device source;
  return std::string(kPrefix) + Digits(static_cast<unsigned long long>(MillisecondsOf(runStart)), kTimeDigits, 10) +
         "_" + Digits(source(), kRandomDigits, 16);
}

bool AllOf(std::string_view text, std::string_view digits) {
  return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

}  // namespace

WorkTable::WorkTable(db::OdbcConnection& server, Clock::time_point runStart)
    : server_(server), name_(NewName(runStart)) {}

WorkTable::~WorkTable() {
  if (!created_) return;
  try {
    server_.execute("DROP TABLE " + oracle::QuoteOracleName(name_));
  } catch (...) {
    // Swept away by the next run that reaches the server.
  }
}

void WorkTable::create(const std::vector<std::string>& columns) {
  createWith([&](const std::string& name) { server_.execute(OracleCreateStatement(name, columns)); });
}

void WorkTable::putInPlace(const std::string& resultName) {
  server_.execute("ALTER TABLE " + oracle::QuoteOracleName(name_) + " RENAME TO " +
                  oracle::QuoteOracleName(resultName));
  created_ = false;
}

bool WorkTable::IsWorkTableName(const std::string& name, long long* runStartMilliseconds) {
  const std::string_view text(name);
  if (text.size() != kNameBytes || !text.starts_with(kPrefix)) return false;
  const std::string_view time = text.substr(kPrefix.size(), kTimeDigits);
  const std::string_view random = text.substr(kPrefix.size() + kTimeDigits + 1);
  if (text[kPrefix.size() + kTimeDigits] != '_' || !AllOf(time, "0123456789") ||
      !AllOf(random, "0123456789ABCDEF")) {
    return false;
  }
  if (runStartMilliseconds) *runStartMilliseconds = std::stoll(std::string(time));
  return true;
}

void DropLeftoverWorkTables(db::OdbcConnection& server, WorkTable::Clock::time_point runStart) noexcept {
  try {
    for (const std::string& table : oracle::TableNames(server)) {
      long long began = 0;
      if (!WorkTable::IsWorkTableName(table, &began) || began >= MillisecondsOf(runStart)) continue;
      try {
        server.execute("DROP TABLE " + oracle::QuoteOracleName(table));
      } catch (...) {
        // In use or not ours to drop after all: left for a later run.
      }
    }
  } catch (...) {
    // Without the catalogue there is nothing to sweep this time.
  }
}

}  // namespace varnolt::join
