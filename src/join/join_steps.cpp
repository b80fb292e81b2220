/*
 * Gives each join step the number the window's error report shows for it, so that a failure is
 * numbered like the window's statement that does that work.
 */
#include "join/join_steps.h"

namespace varnolt::join {

int WindowLine(JoinStep step) {
  switch (step) {
    case JoinStep::WorkBegins: return 122;
    // Read from the server before the first copy, on the line that starts reading the tables.
    case JoinStep::ReadTables: return 124;
    // ReadTables, CheckKeys and CopyFirst all give 124, so that number alone does not tell these
    // three failures apart.
    case JoinStep::CheckKeys: return 124;
    case JoinStep::CopyFirst: return 124;
    case JoinStep::CopySecond: return 126;
    case JoinStep::RetypeFirst: return 128;
    case JoinStep::RetypeSecond: return 130;
    case JoinStep::OpenStaging: return 134;
    case JoinStep::BuildQuery: return 136;
    case JoinStep::PrepareJoin: return 138;
    case JoinStep::AskName: return 140;
    case JoinStep::ColumnNames: return 148;
    // The numbers do not follow the enum's order: MakeStagingResult (252) runs before StoreJoin
    // (186) and StagingTableExists (144).
    case JoinStep::MakeStagingResult: return 252;
    case JoinStep::StoreJoin: return 186;
    case JoinStep::StagingTableExists: return 144;
    case JoinStep::DropStagingTable: return 146;
    // Making the staging result and naming it share 252.
    case JoinStep::NameStagingResult: return 252;
    case JoinStep::CloseStaging: return 256;
    case JoinStep::OpenServer: return 260;
    case JoinStep::ResultExists: return 270;
    case JoinStep::AskReplace: return 272;
    case JoinStep::OpenStagingAgain: return 266;
    case JoinStep::ReadBack: return 286;
    case JoinStep::ReadColumns: return 288;
    case JoinStep::MakeWorkTable: return 306;
    case JoinStep::CountRows: return 316;
    case JoinStep::Progress: return 320;
    case JoinStep::WriteRows: return 348;
    case JoinStep::NextRow: return 350;
    case JoinStep::ProgressDone: return 354;
    // MakeWorkTable, FillInServer, CheckWorkTable and RenameWorkTable all give 306.
    case JoinStep::FillInServer: return 306;
    case JoinStep::CheckWorkTable: return 306;
    case JoinStep::ReplaceOldTable: return 278;
    case JoinStep::RenameWorkTable: return 306;
    case JoinStep::TableCreated: return 358;
  }
  // Reached only for a value outside the enum's cases; 0 numbers no step.
  return 0;
}

}  // namespace varnolt::join
