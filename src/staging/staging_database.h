#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite_connection.h"
#include "db/statement_list.h"

namespace varnolt::staging {

// "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;JET OLEDB:Database Password=".
// A path that holds ';' or a quote, or starts or ends with a blank, stands in double
// quotes with '"' doubled, as connection strings quote such values.
std::string StagingConnectionString(const std::string& path);

// Opens the staging file read-write; a missing file is an error, never created. Every
// connection runs StagingSetup first.
db::SqliteConnection OpenStaging(const std::string& path);
std::vector<std::string> StagingSetup();

// The name of the function every staging connection has that makes a key's loose text
// (core::LooseKey): varnolt_key(key, core::LooseKeyFlags(matching)).
inline constexpr const char* kLooseKeyFunction = "varnolt_key";
// varnolt_value(text, 0) is a number's one text form (db::NumberForm), varnolt_value(text, 1)
// a date's or time's (db::TimestampForm), so that equal values have equal texts whatever
// form the copy holds ("1.50", "2024-01-02"); a text of no such value stays as it is.
inline constexpr const char* kValueFormFunction = "varnolt_value";
// Exact arithmetic on numbers (db/number_distance.h), where the file's own is binary:
// varnolt_distance(x, y) is |x - y|, varnolt_within(x, y, tolerance, relative) the text '1'
// where x and y are at most the tolerance apart (relative 1: that fraction of the larger
// magnitude) and '0' where not, and the aggregate varnolt_largest(n) the largest number of
// its rows.
inline constexpr const char* kNumberDistanceFunction = "varnolt_distance";
inline constexpr const char* kNumbersWithinFunction = "varnolt_within";
inline constexpr const char* kLargestNumberFunction = "varnolt_largest";

// A staging name in backticks, any backtick inside it doubled.
std::string QuoteStagingName(std::string_view name);

// CREATE TABLE `name`(`c1` TEXT, `c2` TEXT): every column of columnType, or of no declared
// type when it is empty.
std::string StagingCreateStatement(const std::string& name, const std::vector<std::string>& columns,
                                   std::string_view columnType = "TEXT");

// INSERT INTO `name` VALUES(?, ?): one row of the staging table, every value bound.
std::string StagingInsertStatement(const std::string& name, std::size_t columnCount);

// DROP TABLE IF EXISTS `table`, and ALTER TABLE `from` RENAME TO `to`: the statements
// that drop and rename the staging file's tables.
std::string DropStagingTableStatement(const std::string& table);
std::string RenameStagingTableStatement(const std::string& from, const std::string& to);



// Whether a table or view of the name bound, in any case, is in the staging file.
std::string StagingTableExistsQuery();

// Drops the table; a missing table is no error. Failing to open the file is.
void DropStagingTable(const std::string& table, const std::string& path);

// Whether the staging file holds a table (or view) of that name, in any case. A failure
// to read the file's catalogue throws; only a file that cannot be opened as a database
// at all answers false to the form that takes a path.
bool StagingTableExists(const std::string& path, const std::string& table);
bool StagingTableExists(db::SqliteConnection& connection, const std::string& table);

// Readies a join field: the table and column must exist (else the engine's error). The
// column keeps its text values whole and gains an index, so joining on it is not a
// scan of the other table per row.
void AlterStagingColumn(const std::string& table, const std::string& column, const std::string& path);
// The statements it sends.
void ListAlterStagingColumn(db::StatementList& list, const std::string& table, const std::string& column);

// Indexes the table on an expression of its columns (a loose key), so that a join
// comparing that very expression finds a key's partners.
void IndexStagingExpression(db::SqliteConnection& connection, const std::string& table, const std::string& expression);
// CREATE INDEX IF NOT EXISTS `table(expression)` ON `table`(expression): the index it makes.
std::string ExpressionIndexStatement(const std::string& table, const std::string& expression);

}  // namespace varnolt::staging
