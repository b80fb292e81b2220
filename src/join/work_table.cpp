#include "join/work_table.h"

#include <cstdio>
#include <random>

#include "join/result_statements.h"
#include "oracle/catalogue.h"
#include "oracle/identifier.h"

namespace varnolt::join {
namespace {

constexpr std::string_view kPrefix = "VARNOLT_WORK_";
constexpr std::size_t kSecondsDigits = 10;
constexpr std::size_t kRandomDigits = 6;
constexpr std::size_t kNameBytes = kPrefix.size() + kSecondsDigits + 1 + kRandomDigits;
static_assert(kNameBytes <= 30, "Oracle names are at most 30 bytes");

long long SecondsOf(WorkTable::Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string NewName(WorkTable::Clock::time_point runStart) {
  std::random_device source;
  const unsigned random = source() & 0xFFFFFFu;
  char name[kNameBytes + 1];
  std::snprintf(name, sizeof name, "%.*s%010lld_%06X", static_cast<int>(kPrefix.size()), kPrefix.data(),
                SecondsOf(runStart), random);
  return name;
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

bool WorkTable::IsWorkTableName(const std::string& name, Clock::time_point* runStart) {
  const std::string_view text(name);
  if (text.size() != kNameBytes || !text.starts_with(kPrefix)) return false;
  const std::string_view seconds = text.substr(kPrefix.size(), kSecondsDigits);
  const std::string_view random = text.substr(kPrefix.size() + kSecondsDigits + 1);
  if (text[kPrefix.size() + kSecondsDigits] != '_' || !AllOf(seconds, "0123456789") ||
      !AllOf(random, "0123456789ABCDEF")) {
    return false;
  }
  if (runStart) *runStart = Clock::time_point(std::chrono::seconds(std::stoll(std::string(seconds))));
  return true;
}

void DropLeftoverWorkTables(db::OdbcConnection& server, WorkTable::Clock::time_point runStart) noexcept {
  try {
    for (const std::string& table : oracle::TableNames(server)) {
      WorkTable::Clock::time_point began;
      if (!WorkTable::IsWorkTableName(table, &began) || SecondsOf(began) >= SecondsOf(runStart)) continue;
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
