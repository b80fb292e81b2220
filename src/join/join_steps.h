#pragma once

#include <string>

namespace varnolt::join {

// The steps of a join run, in the order they run. A failed step is reported once and
// ends the run.
enum class JoinStep {
  WorkBegins,          // long work begins
  ReadTables,          // the tables' columns and types read, and the join checked against them
  CheckKeys,           // key values found not to repeat where the expected join allows none
  CopyFirst,           // the staging file locked (made when missing), the first table copied into it
  CopySecond,          // the second table copied into staging
  RetypeFirst,         // the first table's join fields readied for the join
  RetypeSecond,        // the second table's join fields readied
  OpenStaging,         // the run's staging connection opened
  BuildQuery,          // the join query built
  PrepareJoin,         // the join query compiled and its columns read
  AskName,             // the new table's name asked
  ColumnNames,         // the result's column names made unique with the suffix
  MakeStagingResult,   // the staging result table made under a name of its own
  StoreJoin,           // the join's rows stored in it
  StagingTableExists,  // whether the staging file holds an earlier table of the result's name
  DropStagingTable,    // that earlier staging table dropped
  NameStagingResult,   // the staging result table given the result's name
  CloseStaging,        // the run's staging connection closed
  OpenServer,          // the server connection opened
  ResultExists,        // whether a table of that name is known
  AskReplace,          // whether it may be replaced
  OpenStagingAgain,    // the staging file opened to read the result back
  ReadBack,            // the staging result table opened for reading
  ReadColumns,         // its column names (and recorded types) read
  MakeWorkTable,       // the server's work table made
  CountRows,           // the rows to write counted
  Progress,            // the progress shown
  WriteRows,           // rows written to the server; also each row the server rejects
  NextRow,             // the next row of the staging result read
  ProgressDone,        // the progress back at zero
  FillInServer,        // the work table filled by the server's own join
  CheckWorkTable,      // the work table found to hold every row
  ReplaceOldTable,     // the old table set aside, to go once the new one has its name
  RenameWorkTable,     // the work table given the result's name
  TableCreated,        // the new table listed
};

// The number the window's error report gives a step: several steps share the line of
// the statement that does them there.
int WindowLine(JoinStep step);

}  // namespace varnolt::join
