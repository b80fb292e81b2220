#include "join/join_run.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/procedure_trap.h"
#include "db/db_error.h"
#include "db/sqlite_connection.h"
#include "join/result_columns.h"
#include "join/result_rows.h"
#include "join/result_writer.h"
#include "oracle/table_copy.h"
#include "staging/outer_join_query.h"
#include "staging/staging_database.h"

namespace varnolt::join {
namespace {

constexpr const char* kFirstTable = "Table1";
constexpr const char* kSecondTable = "Table2";

// The texts selected in the four lists when the run starts. The run keeps to them,
// whatever the user clicks while it yields.
struct Selection {
  std::string tableA;
  std::string fieldA;
  std::string tableB;
  std::string fieldB;
};

std::optional<Selection> SelectedEntries(JoinPage& page) {
  core::ListBox* lists[] = {&page.list1(), &page.list2(), &page.list3(), &page.list4()};
  std::string texts[4];
  for (int i = 0; i < 4; ++i) {
    const int index = lists[i]->selectedIndex();
    if (index < 0) return std::nullopt;
    texts[i] = lists[i]->text(index);
  }
  return Selection{texts[0], texts[1], texts[2], texts[3]};
}

// A missing staging file is created empty, so the copies have somewhere to go.
void EnsureStagingFile(const std::string& path) {
  if (std::filesystem::exists(path)) return;
  db::SqliteConnection file;
  file.open(path, db::SqliteConnection::OpenMode::ReadWriteCreate);
}

db::Recordset& Opened(const std::unique_ptr<db::Recordset>& recordset) {
  if (!recordset) throw db::DbError("The join result is not open");
  return *recordset;
}

}  // namespace

void RunJoin(JoinPage& page, core::Dialogs& dialogs, core::ThrottledYield& yield, const std::string& stagingPath,
             JoinObserver* observer) {
  core::ProcedureTrap trap(dialogs, "Form2.PushButton2_Click");
  const auto stageEnded = [observer](JoinStage stage) {
    if (observer) observer->stageEnded(stage);
  };

  std::optional<Selection> chosen;
  trap.run(120, [&] { chosen = SelectedEntries(page); });
  if (!chosen) {
    trap.run(376, [&] { dialogs.showMessage("Please select a table and field from each database."); });
    return;
  }
  const Selection& selected = *chosen;

  trap.run(122, [&] { page.setPointer(core::Pointer::Hourglass); });
  trap.run(124, [&] {
    EnsureStagingFile(stagingPath);
    oracle::CopyTableToStaging(page.login(), selected.tableA, kFirstTable, stagingPath, yield);
  });
  stageEnded(JoinStage::FirstCopy);
  trap.run(126, [&] { oracle::CopyTableToStaging(page.login(), selected.tableB, kSecondTable, stagingPath, yield); });
  stageEnded(JoinStage::SecondCopy);
  trap.run(128, [&] { staging::AlterStagingColumn(kFirstTable, selected.fieldA, stagingPath); });
  trap.run(130, [&] { staging::AlterStagingColumn(kSecondTable, selected.fieldB, stagingPath); });
  stageEnded(JoinStage::Retypes);

  db::SqliteConnection staging;
  trap.run(134, [&] { staging = staging::OpenStaging(staging::StagingConnectionString(stagingPath)); });
  std::string query;
  trap.run(136, [&] { query = staging::BuildOuterJoinQuery(kFirstTable, selected.fieldA, kSecondTable, selected.fieldB); });
  // The query runs up to its first row on opening, as a static cursor would.
  std::unique_ptr<db::Recordset> joinRows;
  bool hasRow = false;
  trap.run(138, [&] {
    auto opened = staging.query(query);
    hasRow = opened->next();
    joinRows = std::move(opened);
  });
  stageEnded(JoinStage::JoinQuery);

  std::string name;
  trap.run(140, [&] { name = AskResultTableName(dialogs); });
  if (name.empty()) {
    trap.run(374, [&] { page.setPointer(core::Pointer::Default); });
    return;
  }

  bool stored = false;
  // The rows stay in memory only until they are stored: the server copy reads them back
  // from the staging file.
  {
    std::vector<std::string> columns;
    trap.run(148, [&] {
      columns = ResultColumnNames(Opened(joinRows).columnNames(), [&] { return page.suffixText(); });
    });

    ResultRows rows(joinRows ? static_cast<std::size_t>(joinRows->columnCount()) : 0);
    // A join read only in part is reported and goes no further: stored, it would pass
    // for the whole result.
    bool complete = true;
    while (hasRow) {
      yield();
      complete = trap.run(186, [&] { rows.appendRow(*joinRows); }) && complete;
      hasRow = false;
      complete = trap.run(196, [&] { hasRow = joinRows->next(); }) && complete;
    }
    // Done with the join: its read of the staging file ends here. The result table of
    // that name is dropped only now, so a result named like a staged table (Table1,
    // Table2) still holds exactly the join of the two copies.
    joinRows.reset();
    stageEnded(JoinStage::ReadResult);

    bool exists = false;
    trap.run(144, [&] { exists = staging::StagingTableExists(stagingPath, name); });
    if (exists) trap.run(146, [&] { staging::DropStagingTable(name, stagingPath); });

    if (complete) stored = WriteStagingResultTable(staging, name, columns, rows, yield, trap);
  }
  trap.run(256, [&] { staging.close(); });
  stageEnded(JoinStage::StagingResultTable);

  // The server gets the result only as this run stored it. A staging table of that name
  // that the run could not write holds an earlier result, or part of this one, and must
  // not replace the user's table.
  if (stored) CopyResultToOracle(page, dialogs, yield, trap, name, stagingPath);
  stageEnded(JoinStage::ServerTable);
  trap.run(374, [&] { page.setPointer(core::Pointer::Default); });
}

}  // namespace varnolt::join
