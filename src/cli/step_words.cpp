#include "cli/step_words.h"


namespace varnolt::cli {

std::string StepWords(join::JoinStep step, const RunNames& names) {
  using join::JoinStep;
  const std::string staging = "the staging file " + names.staging;
  switch (step) {
    case JoinStep::WorkBegins: return "starting the run";
    case JoinStep::ReadTables: return "reading the columns of " + names.tableA + " and " + names.tableB;
    case JoinStep::CheckKeys: return "checking the key values of " + names.tableA + " and " + names.tableB;
    case JoinStep::CopyFirst: return "copying " + names.tableA + " into " + staging;
    case JoinStep::CopySecond: return "copying " + names.tableB + " into " + staging;
    case JoinStep::RetypeFirst: return "preparing the join field " + names.fieldA + " of " + names.tableA + " in " + staging;
    case JoinStep::RetypeSecond: return "preparing the join field " + names.fieldB + " of " + names.tableB + " in " + staging;
    case JoinStep::OpenStaging: return "opening " + staging;
    case JoinStep::BuildQuery: return "building the join query";
    case JoinStep::PrepareJoin: return "preparing the join of " + names.tableA + " and " + names.tableB + " in " + staging;
    case JoinStep::AskName: return "taking the result's name";
    case JoinStep::ColumnNames: return "naming the result's columns";
    case JoinStep::MakeStagingResult: return "storing the result " + names.result + " in " + staging;
    case JoinStep::StoreJoin: return "storing the join in " + staging;
    case JoinStep::StagingTableExists: return "looking for an earlier " + names.result + " in " + staging;
    case JoinStep::DropStagingTable: return "dropping the earlier " + names.result + " from " + staging;
    case JoinStep::NameStagingResult: return "storing the result " + names.result + " in " + staging;
    case JoinStep::CloseStaging: return "closing " + staging;
    case JoinStep::OpenServer: return "connecting to the server to write " + names.result;
    case JoinStep::ResultExists: return "looking for a table " + names.result + " on the server";
    case JoinStep::AskReplace: return "deciding whether to replace " + names.result;
    case JoinStep::OpenStagingAgain: return "opening " + staging + " to read the result back";
    case JoinStep::ReadBack: return "reading the result back from " + staging;
    case JoinStep::ReadColumns: return "reading the result's columns from " + staging;
    case JoinStep::MakeWorkTable:
      if (names.inServer) return "joining " + names.tableA + " and " + names.tableB + " in the server";
      return "preparing the server's work table for " + names.result;
    case JoinStep::CountRows: return "counting the result's rows in " + staging;
    case JoinStep::Progress: return "showing the progress";
    case JoinStep::WriteRows: return "writing " + names.result + " to the server";
    case JoinStep::NextRow: return "reading the next row of the result from " + staging;
    case JoinStep::ProgressDone: return "ending the progress";
    case JoinStep::FillInServer: return "joining " + names.tableA + " and " + names.tableB + " in the server";
    case JoinStep::CheckWorkTable: return "checking that the server's work table holds every row of " + names.result;
    case JoinStep::ReplaceOldTable: return "setting the old " + names.result + " aside";
    case JoinStep::RenameWorkTable: return "giving the server's work table the name " + names.result;
    case JoinStep::TableCreated: return "listing the new table " + names.result;
  }
  return "a step";
}

}  // namespace varnolt::cli
