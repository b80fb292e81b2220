#pragma once

namespace varnolt::join {

// The steps of a join run as its error report numbers them. A report names the line of
// the step that failed, and the run ends there.
enum class JoinLine : int {
  Validate = 120,            // each of the four lists has a selected entry
  BusyPointer = 122,         // long work begins
  CopyFirst = 124,           // the staging file locked (made when missing), the first table copied into it
  CopySecond = 126,          // the second table copied into staging
  RetypeFirst = 128,         // the first join column readied for the join
  RetypeSecond = 130,        // the second join column readied
  OpenStaging = 134,         // the run's staging connection opened
  BuildQuery = 136,          // the join query built
  PrepareJoin = 138,         // the join query compiled and its columns read
  AskName = 140,             // the new table's name asked
  StagingTableExists = 144,  // whether the staging file holds a table of that name
  DropStagingTable = 146,    // that earlier staging table dropped
  ColumnNames = 148,         // the result's column names made unique with the suffix
  StoreJoin = 186,           // the join's rows stored in the staging file
  StagingResultTable = 252,  // the staging result table made and put under its name
  CloseStaging = 256,        // the run's staging connection closed
  OpenServer = 260,          // the server connection opened
  OpenStagingAgain = 266,    // the staging file opened to read the result back
  ResultExists = 270,        // whether a table of that name is known
  AskReplace = 272,          // whether it may be replaced
  ReplaceOldTable = 278,     // the old table set aside, to go once the new one has its name
  ReadBack = 286,            // the staging result table opened for reading
  ReadColumns = 288,         // its column names read
  WorkTable = 306,           // the work table made and filled, or given the result's name
  CountRows = 316,           // the rows to write counted
  Progress = 320,            // the progress shown
  WriteRows = 348,           // rows written to the server; also each row the server rejects
  NextRow = 350,             // the next row of the staging result read
  ProgressDone = 354,        // the progress back at zero
  CloseReadBack = 356,       // the read-back closed
  TableCreated = 358,        // the new table listed
  NotBusy = 368,             // long work is over
  CloseStagingAgain = 370,   // the read-back's staging connection closed
  CloseServer = 372,         // the server connection closed
  RunEnd = 374,              // the run ends
  SelectionMissing = 376,    // the message that a list lacks a selection
};

}  // namespace varnolt::join
