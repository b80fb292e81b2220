#include "cli/step_words.h"

#include "join/join_lines.h"

namespace varnolt::cli {

std::string StepWords(int line, const RunNames& names) {
  using join::JoinLine;
  const std::string staging = "the staging file " + names.staging;
  switch (static_cast<JoinLine>(line)) {
    case JoinLine::Validate: return "checking the tables and fields";
    case JoinLine::BusyPointer: return "starting the run";
    case JoinLine::CopyFirst: return "copying " + names.tableA + " into " + staging;
    case JoinLine::CopySecond: return "copying " + names.tableB + " into " + staging;
    case JoinLine::RetypeFirst: return "preparing the join field " + names.fieldA + " of " + names.tableA + " in " + staging;
    case JoinLine::RetypeSecond: return "preparing the join field " + names.fieldB + " of " + names.tableB + " in " + staging;
    case JoinLine::OpenStaging: return "opening " + staging;
    case JoinLine::BuildQuery: return "building the join query";
    case JoinLine::PrepareJoin: return "preparing the join of " + names.tableA + " and " + names.tableB + " in " + staging;
    case JoinLine::AskName: return "taking the result's name";
    case JoinLine::StagingTableExists: return "looking for an earlier " + names.result + " in " + staging;
    case JoinLine::DropStagingTable: return "dropping the earlier " + names.result + " from " + staging;
    case JoinLine::ColumnNames: return "naming the result's columns";
    case JoinLine::StoreJoin: return "storing the join in " + staging;
    case JoinLine::StagingResultTable: return "storing the result " + names.result + " in " + staging;
    case JoinLine::CloseStaging: return "closing " + staging;
    case JoinLine::OpenServer: return "connecting to the server to write " + names.result;
    case JoinLine::OpenStagingAgain: return "opening " + staging + " to read the result back";
    case JoinLine::ResultExists: return "looking for a table " + names.result + " on the server";
    case JoinLine::AskReplace: return "deciding whether to replace " + names.result;
    case JoinLine::ReplaceOldTable: return "setting the old " + names.result + " aside";
    case JoinLine::ReadBack: return "reading the result back from " + staging;
    case JoinLine::ReadColumns: return "reading the result's columns from " + staging;
    case JoinLine::WorkTable:
      if (names.inServer) return "joining " + names.tableA + " and " + names.tableB + " in the server";
      return "preparing the server's work table for " + names.result;
    case JoinLine::CountRows: return "counting the result's rows in " + staging;
    case JoinLine::Progress: return "showing the progress";
    case JoinLine::WriteRows: return "writing " + names.result + " to the server";
    case JoinLine::NextRow: return "reading the next row of the result from " + staging;
    case JoinLine::ProgressDone: return "ending the progress";
    case JoinLine::CloseReadBack: return "closing the read-back of " + staging;
    case JoinLine::TableCreated: return "listing the new table " + names.result;
    case JoinLine::NotBusy: return "ending the run";
    case JoinLine::CloseStagingAgain: return "closing " + staging;
    case JoinLine::CloseServer: return "closing the server connection";
    case JoinLine::RunEnd: return "ending the run";
    case JoinLine::SelectionMissing: return "checking the tables and fields";
  }
  return "a step";
}

}  // namespace varnolt::cli
