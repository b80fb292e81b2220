#include "join/work_table.h"

#include <atomic>
#include <random>

#include "db/db_error.h"
#include "join/result_names.h"
#include "join/result_statements.h"
#include "oracle/catalogue.h"
#include "oracle/dialect.h"
#include "oracle/identifier.h"
#include "oracle/oracle_connection.h"

namespace varnolt::join {
namespace {

constexpr std::string_view kPrefix = "VARNOLT_WRK_";
constexpr std::string_view kSetAsidePrefix = "VARNOLT_OLD_";
constexpr std::string_view kMarkPrefix = "VARNOLT ";
constexpr std::size_t kTimeDigits = 13;  // milliseconds since 1970
constexpr std::size_t kRandomDigits = 4;
constexpr std::size_t kNameBytes = kPrefix.size() + kTimeDigits + 1 + kRandomDigits;
static_assert(kNameBytes <= 30, "Oracle names are at most 30 bytes");
static_assert(kSetAsidePrefix.size() == kPrefix.size(), "a set-aside name is as long as its work table's");

std::atomic<PlacementHook> placementHook{nullptr};

void Reach(PlacementStep step) {
  if (const PlacementHook hook = placementHook.load()) hook(step);
}

// Fixed-width digits, leading zeros kept.
std::string Digits(unsigned long long value, std::size_t width, unsigned base) {
  std::string digits(width, '0');
  for (std::size_t i = width; i > 0 && value > 0; --i, value /= base) digits[i - 1] = "0123456789ABCDEF"[value % base];
  return digits;
}

std::string NewName() {
  std::random_device source;
  return std::string(kPrefix) +
         Digits(static_cast<unsigned long long>(WorkTable::MillisecondsOf(WorkTable::Clock::now())), kTimeDigits, 10) + "_" +
         Digits(source(), kRandomDigits, 16);
}

bool AllOf(std::string_view text, std::string_view digits) {
  return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// A name's bytes in hexadecimal: any name fits the comment without quoting.
std::string Hex(std::string_view text) {
  std::string hex;
  for (const char c : text) hex += Digits(static_cast<unsigned char>(c), 2, 16);
  return hex;
}

bool FromHex(std::string_view hex, std::string* text) {
  if (hex.size() % 2 != 0 || !AllOf(hex, "0123456789ABCDEF")) return false;
  text->clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) text->push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return true;
}

void Rename(db::OdbcConnection& server, const std::string& from, const std::string& to) {
  server.execute(oracle::RenameOwnTable(from, to));
}

// The mark holds letters, digits, '_' and blanks only: a literal needs no quoting.
std::string MarkStatement(const std::string& table, const std::string& mark) {
  return "COMMENT ON TABLE " + oracle::QuoteOracleName(table) + " IS '" + mark + "'";
}

std::string GuardStatement(const std::string& work) {
  return "LOCK TABLE " + oracle::QuoteOracleName(work) + " IN ROW SHARE MODE";
}

std::string CountStatement(const std::string& work) { return "SELECT count(*) FROM " + oracle::QuoteOracleName(work); }

}  // namespace

long long WorkTable::MillisecondsOf(Clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

WorkTable::WorkTable(db::OdbcConnection& server, core::Login login, std::string resultName)
    : server_(server), login_(std::move(login)), resultName_(std::move(resultName)), name_(NewName()) {}

WorkTable::~WorkTable() {
  releaseGuard();
  // An old table still set aside is put back by a later run's sweep, which finds its name
  // in this table's mark.
  if (!created_ || setAside_) return;
  try {
    server_.execute(oracle::DropOwnTable(oracle::DialectOf(server_.serverInfo()), name_));
  } catch (...) {
    // Swept away by a later run that reaches the server.
  }
}

void WorkTable::create(const std::vector<std::string>& columns, const std::vector<db::TypedColumn>& types) {
  createWith(columns, [&](const std::string& name) {
    server_.execute(CreateStatement(oracle::DialectOf(server_.serverInfo()), name, columns, types));
  });
}

std::string WorkTable::CreateStatement(oracle::Dialect dialect, const std::string& name,
                                       const std::vector<std::string>& columns,
                                       const std::vector<db::TypedColumn>& types) {
  return types.empty() ? OracleCreateStatement(dialect, name, columns) : TypedCreateStatement(name, columns, types);
}

void WorkTable::checkNames(const std::vector<std::string>& columns) { CheckResultNames(server_, resultName_, columns); }

void WorkTable::markAndGuard() {
  server_.execute(MarkStatement(name_, MarkFor(name_, resultName_)));
  guard_ = oracle::OpenOracle(login_);
  guard_.setAutoCommit(false);
  guard_.execute(GuardStatement(name_));
}

void WorkTable::releaseGuard() noexcept {
  // Ending the transaction frees the lock; closing rolls it back.
  guard_.close();
}

void WorkTable::checkWhole(long long rows) {
  auto count = server_.query(CountStatement(name_));
  const long long held = count->next() ? std::stoll(std::string(count->text(0))) : -1;
  if (held != rows) {
    throw db::DbError("The work table " + name_ + " holds " + std::to_string(held) + " rows where " +
                      std::to_string(rows) + " were written: " + resultName_ + " was not written.");
  }
}

void WorkTable::setOldAside() {
  // The guard still holds this table: only the old one is touched here.
  Reach(PlacementStep::SetAsideOld);
  Rename(server_, resultName_, SetAsideName(name_));
  setAside_ = true;
}

void WorkTable::takeName() {
  // A rename needs the table free of every lock, the guard's included.
  releaseGuard();
  try {
    Reach(PlacementStep::RenameWork);
    Rename(server_, name_, resultName_);
  } catch (...) {
    if (setAside_) {
      try {
        Rename(server_, SetAsideName(name_), resultName_);
        setAside_ = false;
      } catch (...) {
        // Put back under its name by a later run's sweep.
      }
    }
    throw;
  }
  created_ = false;
}

void WorkTable::dropOld() noexcept {
  try {
    if (setAside_) {
      Reach(PlacementStep::DropOld);
      // The user's old rows: Oracle keeps them in its recycle bin under this name.
      server_.execute(oracle::DropReplacedTable(SetAsideName(name_)));
    }
    // Kept while the old table stands aside: it tells a sweep that the old table's place
    // is taken.
    Reach(PlacementStep::ClearMark);
    server_.execute(MarkStatement(resultName_, ""));
  } catch (...) {
    // The result stands complete under its name; a later run's sweep drops what is left.
  }
}

bool WorkTable::IsWorkTableName(const std::string& name, long long* madeMilliseconds) {
  const std::string_view text(name);
  if (text.size() != kNameBytes || !text.starts_with(kPrefix)) return false;
  const std::string_view time = text.substr(kPrefix.size(), kTimeDigits);
  const std::string_view random = text.substr(kPrefix.size() + kTimeDigits + 1);
  if (text[kPrefix.size() + kTimeDigits] != '_' || !AllOf(time, "0123456789") ||
      !AllOf(random, "0123456789ABCDEF")) {
    return false;
  }
  if (madeMilliseconds) *madeMilliseconds = std::stoll(std::string(time));
  return true;
}

std::string WorkTable::SetAsideName(const std::string& workTableName) {
  return std::string(kSetAsidePrefix) + workTableName.substr(kPrefix.size());
}

bool WorkTable::IsSetAsideName(const std::string& name, std::string* workTableName) {
  if (!name.starts_with(kSetAsidePrefix)) return false;
  const std::string work = std::string(kPrefix) + name.substr(kSetAsidePrefix.size());
  if (!IsWorkTableName(work)) return false;
  if (workTableName) *workTableName = work;
  return true;
}

std::string WorkTable::MarkFor(const std::string& workTableName, const std::string& resultName) {
  return std::string(kMarkPrefix) + workTableName + " " + Hex(resultName);
}

bool WorkTable::ResultOfMark(const std::string& workTableName, const std::string& mark, std::string* resultName) {
  const std::string head = std::string(kMarkPrefix) + workTableName + " ";
  return mark.starts_with(head) && FromHex(std::string_view(mark).substr(head.size()), resultName) &&
         !resultName->empty();
}

std::string WorkTable::ListedName() {
  std::string name(kPrefix);
  return name.append("<millisecond made>_<random>");
}

std::string WorkTable::ListedLeftover() {
  std::string name(kPrefix);
  return name.append("<leftover>");
}

void WorkTable::ListCreation(db::StatementList& list, oracle::Dialect dialect, const std::string& work,
                             const std::string& resultName, const std::string& create) {
  ListResultNameChecks(list, dialect, resultName);
  list.server(create);
  list.server(MarkStatement(work, MarkFor(work, resultName)));
  const std::string guard = "the guard, a session of its own that holds the work table until it takes the name";
  list.server(oracle::SessionSetup(dialect), guard);
  list.server(GuardStatement(work), guard);
}

void WorkTable::ListPlacing(db::StatementList& list, const std::string& work, const std::string& resultName,
                            bool replaces) {
  list.server(CountStatement(work));
  const std::string setAside = SetAsideName(work);
  if (replaces) list.server(oracle::RenameOwnTable(resultName, setAside), "setting the old table aside");
  list.server(oracle::RenameOwnTable(work, resultName));
  if (replaces) list.server(oracle::DropReplacedTable(setAside), "the old table (on Oracle into its recycle bin)");
  list.server(MarkStatement(resultName, ""));
}

void SetPlacementHook(PlacementHook hook) { placementHook.store(hook); }

}  // namespace varnolt::join
