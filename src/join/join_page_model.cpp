/*
 * Makes the join page's decisions from one PageSnapshot: whether a run may start, the definition
 * it runs, the key-pairs line, whether the server may join, and whether the match line counts
 * again. Only recount keeps state. asked_ is the last question handed out to count, so identical
 * snapshots return Unchanged. ChooseKeys and OneDatabase clear it, so that question counts again
 * once the page returns to it.
 */
#include "join/join_page_model.h"

#include <algorithm>

namespace varnolt::join {

PageStart JoinPageModel::CheckStart(const PageSnapshot& page) {
  if (!page.table1 || !page.field2 || !page.table3 || !page.field4) return PageStart::SelectionMissing;
  // Compares the picked key lists before any fallback: two fields against one gives UnequalKeys,
  // while none against none passes.
  if (page.choices.a.fields.size() != page.choices.b.fields.size()) return PageStart::UnequalKeys;
  return PageStart::Go;
}

JoinDefinition JoinPageModel::RequestDefinition(const PageSnapshot& page) {
  JoinDefinition definition = page.choices;
  definition.a.table = page.table1.value_or("");
  definition.b.table = page.table3.value_or("");
  // No key picked on a side: that side joins on the single field selected in its list.
  if (definition.a.fields.empty()) definition.a.fields = {page.field2.value_or("")};
  if (definition.b.fields.empty()) definition.b.fields = {page.field4.value_or("")};
  // Drops the in-server choice instead of refusing, so such a run goes through staging.
  definition.inServer = definition.inServer && InServerAvailable(definition);
  return definition;
}

std::string JoinPageModel::PairsLine(const JoinDefinition& choices) {
  const std::vector<std::string>& a = choices.a.fields;
  const std::vector<std::string>& b = choices.b.fields;
  if (a.empty() && b.empty()) return {};
  std::string line = "Joined by: ";
  // Runs to the longer list and fills a missing partner with "?": {EMPNO, DEPTNO} against {EMPNO}
  // gives "Joined by: EMPNO = EMPNO, DEPTNO = ?".
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i > 0) line += ", ";
    line += (i < a.size() ? a[i] : "?") + " = " + (i < b.size() ? b[i] : "?");
  }
  return line;
}

bool JoinPageModel::InServerAvailable(const JoinDefinition& choices) {
  JoinDefinition inServer = choices;
  // Tests a copy with inServer set, so the answer is the same whether or not the user asked for
  // it.
  inServer.inServer = true;
  return !RefusedCombinationOf(inServer, DefinitionUse::Run);
}

JoinPageModel::Recount JoinPageModel::recount(const PageSnapshot& page) {
  const JoinDefinition& choices = page.choices;
  // Needs both tables selected and at least one key field on A, with as many on B; the selected
  // fields in list2 and list4 are not consulted.
  if (!page.table1 || !page.table3 || choices.a.fields.empty() || choices.a.fields.size() != choices.b.fields.size()) {
    asked_.reset();
    return {Line::ChooseKeys, {}};
  }
  // A count writes nothing: where the result would be made has no say in it.
  JoinDefinition counted = choices;
  counted.inServer = false;
  // Only the second-login refusal becomes a line; any other refusal still yields a question to
  // count.
  if (RefusedCombinationOf(counted, DefinitionUse::Count) == RefusedCombination::SecondLoginCount) {
    asked_.reset();
    return {Line::OneDatabase, {}};
  }
  MatchQuestion question{page.login,
                         {*page.table1, choices.a.fields, choices.a.owner},
                         {*page.table3, choices.b.fields, choices.b.owner},
                         choices.kind,
                         choices.options,
                         choices.values};
  // Compared by every member, so changing only the kind, the options or the value mode is a new
  // question.
  if (asked_ == question) return {Line::Unchanged, {}};
  asked_ = question;
  return {Line::Count, std::move(question)};
}

}  // namespace varnolt::join
