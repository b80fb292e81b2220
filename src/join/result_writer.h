#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/procedure_trap.h"
#include "core/yield.h"
#include "db/sqlite_connection.h"
#include "join/join_page.h"
#include "join/result_rows.h"

namespace varnolt::join {

// Rows sent to the server per execution; each batch is committed on its own.
inline constexpr std::size_t kServerBatchRows = 1000;

// Asks for the new table's name; the empty text when the user cancels.
std::string AskResultTableName(core::Dialogs& dialogs);

// Stores the result in the staging file as the table `name`, every column TEXT, all
// rows in one transaction. Failures are reported by the run's trap; true when the table
// was created and every row stored.
bool WriteStagingResultTable(db::SqliteConnection& staging, const std::string& name,
                             const std::vector<std::string>& columns, const ResultRows& rows,
                             core::ThrottledYield& yield, core::ProcedureTrap& trap);

// Copies the staging table `name` to a new server table of that name, every column
// VARCHAR(2000), after asking before it replaces a table that list1 shows. Drives the
// page's progress, pointer and table lists. Failures are reported by the run's trap;
// a row the server rejects is reported and the other rows are still written.
void CopyResultToOracle(JoinPage& page, core::Dialogs& dialogs, core::ThrottledYield& yield,
                        core::ProcedureTrap& trap, const std::string& name, const std::string& stagingPath);

// CREATE TABLE `name`(`c1` TEXT, `c2` TEXT)
std::string StagingCreateStatement(const std::string& name, const std::vector<std::string>& columns);
// CREATE TABLE "name"("c1" VARCHAR(2000),"c2" VARCHAR(2000))
std::string OracleCreateStatement(const std::string& name, const std::vector<std::string>& columns);

// INSERT INTO "name" VALUES(?, ?): one row, run once per row of a batch with parameter
// arrays. (A multi-row INSERT … SELECT … FROM DUAL UNION ALL … form was measured slower.)
std::string ServerInsertStatement(const std::string& name, std::size_t columnCount);

}  // namespace varnolt::join
