/*
 * Fills a list of the statements a preview or a run would send: the preview's lister for a Count,
 * otherwise the in-server lister or the normal run's, chosen by the request.
 */
#include "join/listed_run.h"

#include "join/in_server_join.h"
#include "join/join_preview.h"
#include "join/join_run.h"

namespace varnolt::join {

db::StatementList ListedStatements(const JoinRequest& request, const BoundJoin& join, DefinitionUse use,
                                   std::optional<oracle::Dialect> dialect) {
  // This is a copy, so a given dialect respells both sides for the listing only; without one, each
  // side keeps its own.
  BoundJoin spelt = join;
  if (dialect) spelt.dialectA = spelt.dialectB = *dialect;
  db::StatementList list;
  if (use == DefinitionUse::Count) {
    ListPreview(list, spelt);
  } else if (request.inServer) {
    ListJoinInServer(list, request, spelt);
  } else {
    ListJoinRun(list, request, spelt);
  }
  return list;
}

}  // namespace varnolt::join
