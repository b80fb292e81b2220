#include <gtest/gtest.h>

#include "join/join_page_model.h"

namespace varnolt::join {
namespace {

using Line = JoinPageModel::Line;

const core::Login kLogin{"ZEPH", "scott", "tiger"};
const core::Login kArchive{"ARCHIVE", "history", "x"};

// A page with EMP and DEPT chosen, each by one field, and nothing else changed.
PageSnapshot Chosen() {
  PageSnapshot page{kLogin, "EMP", "DEPTNO", "DEPT", "DEPTNO", {}};
  page.choices.a.fields = {"DEPTNO"};
  page.choices.b.fields = {"DEPTNO"};
  return page;
}

// A change to a page with both tables and their keys chosen, and what "Start Joining"
// and the match line then do.
struct PageCase {
  const char* name;
  void (*change)(PageSnapshot& page);
  PageStart start;
  Line line;
};

class PageCaseTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCaseTest, DecidesTheStartAndTheMatchLine) {
  const PageCase& c = GetParam();
  PageSnapshot page = Chosen();
  c.change(page);
  EXPECT_EQ(JoinPageModel::CheckStart(page), c.start);
  JoinPageModel model;
  EXPECT_EQ(model.recount(page).line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageCaseTest,
    ::testing::Values(PageCase{"BothChosen", [](PageSnapshot&) {}, PageStart::Go, Line::Count},
                      PageCase{"NoTableOne", [](PageSnapshot& p) { p.table1.reset(); }, PageStart::SelectionMissing,
                               Line::ChooseKeys},
                      PageCase{"NoTableTwo", [](PageSnapshot& p) { p.table3.reset(); }, PageStart::SelectionMissing,
                               Line::ChooseKeys},
                      PageCase{"NoFieldOfTableTwo",
                               [](PageSnapshot& p) {
                                 p.field4.reset();
                                 p.choices.b.fields.clear();
                               },
                               PageStart::SelectionMissing, Line::ChooseKeys},
                      PageCase{"NoKeyPickedInListTwo", [](PageSnapshot& p) { p.choices.a.fields.clear(); },
                               PageStart::UnequalKeys, Line::ChooseKeys},
                      PageCase{"MoreKeysInTableOne", [](PageSnapshot& p) { p.choices.a.fields.push_back("ID"); },
                               PageStart::UnequalKeys, Line::ChooseKeys},
                      PageCase{"TwoKeysEach",
                               [](PageSnapshot& p) {
                                 p.choices.a.fields.push_back("ID");
                                 p.choices.b.fields.push_back("ID");
                               },
                               PageStart::Go, Line::Count},
                      PageCase{"TableTwoFromASecondDatabase", [](PageSnapshot& p) { p.choices.loginB = kArchive; },
                               PageStart::Go, Line::OneDatabase},
                      PageCase{"TypedInTheServer",
                               [](PageSnapshot& p) {
                                 p.choices.values = db::ValueMode::Typed;
                                 p.choices.inServer = true;
                               },
                               PageStart::Go, Line::Count}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The request is made from the snapshot alone: its selected tables, every picked key
// field or else the selected one, its choices; in the server only while it can be.
TEST(JoinPageModel, MakesTheRequestFromTheSnapshot) {
  PageSnapshot page = Chosen();
  page.choices.a.fields = {"DEPTNO", "ID"};
  page.choices.b.fields.clear();
  page.choices.b.owner = "HR";
  page.choices.kind = JoinKind::Left;
  page.choices.inServer = true;
  page.choices.options.matching.trimKeys = true;
  JoinDefinition definition = JoinPageModel::RequestDefinition(page);
  EXPECT_EQ(definition.a, (JoinSide{"EMP", {"DEPTNO", "ID"}}));
  EXPECT_EQ(definition.b, (JoinSide{"DEPT", {"DEPTNO"}, "HR"}));
  EXPECT_EQ(definition.kind, JoinKind::Left);
  EXPECT_TRUE(definition.options.matching.trimKeys);
  EXPECT_TRUE(definition.inServer);

  page.choices.loginB = kArchive;
  definition = JoinPageModel::RequestDefinition(page);
  EXPECT_FALSE(definition.inServer);
  EXPECT_EQ(definition.loginB, kArchive);
}

// Key fields chosen on each side and the line that pairs them.
struct Pairs {
  const char* name;
  std::vector<std::string> a, b;
  std::string line;
};

class PairsLineTest : public ::testing::TestWithParam<Pairs> {};

TEST_P(PairsLineTest, PairsTheKeyFieldsInOrderAndMarksAMissingOne) {
  JoinDefinition choices;
  choices.a.fields = GetParam().a;
  choices.b.fields = GetParam().b;
  EXPECT_EQ(JoinPageModel::PairsLine(choices), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PairsLineTest,
    ::testing::Values(Pairs{"NoneChosen", {}, {}, ""}, Pairs{"OnlyTableOne", {"EMPNO"}, {}, "Joined by: EMPNO = ?"},
                      Pairs{"OnlyTableTwo", {}, {"ID"}, "Joined by: ? = ID"},
                      Pairs{"OneMoreInTableTwo",
                            {"DEPTNO", "Id"},
                            {"DEPTNO", "ID", "LOC"},
                            "Joined by: DEPTNO = DEPTNO, Id = ID, ? = LOC"}),
    [](const ::testing::TestParamInfo<Pairs>& info) { return std::string(info.param.name); });

TEST(JoinPageModel, TheServerJoinsOnlyTablesOfOneLogin) {
  JoinDefinition choices;
  EXPECT_TRUE(JoinPageModel::InServerAvailable(choices));
  choices.values = db::ValueMode::Typed;
  EXPECT_TRUE(JoinPageModel::InServerAvailable(choices));
  choices.loginB = kArchive;
  EXPECT_FALSE(JoinPageModel::InServerAvailable(choices));
}

// A change that leaves the question as it was asked keeps its count; one that changes it
// asks again, and the counted question is the page's.
TEST(JoinPageModel, CountsAgainOnlyWhenTheQuestionChanges) {
  JoinPageModel model;
  PageSnapshot page = Chosen();
  const JoinPageModel::Recount first = model.recount(page);
  ASSERT_EQ(first.line, Line::Count);
  EXPECT_EQ(first.question, (MatchQuestion{kLogin, {"EMP", {"DEPTNO"}}, {"DEPT", {"DEPTNO"}}}));

  page.choices.inServer = true;
  EXPECT_EQ(model.recount(page).line, Line::Unchanged);

  page.choices.values = db::ValueMode::Typed;
  const JoinPageModel::Recount typed = model.recount(page);
  ASSERT_EQ(typed.line, Line::Count);
  EXPECT_EQ(typed.question.values, db::ValueMode::Typed);

  page.choices.kind = JoinKind::Inner;
  const JoinPageModel::Recount inner = model.recount(page);
  ASSERT_EQ(inner.line, Line::Count);
  EXPECT_EQ(inner.question.kind, JoinKind::Inner);

  page.choices.kind = JoinKind::Full;
  EXPECT_EQ(model.recount(page).line, Line::Count);
  EXPECT_EQ(model.recount(page).line, Line::Unchanged);
}

// A question with no count to show (it failed, or the line showed why there is none) is
// asked again by the next change, even when that change leaves it the same.
TEST(JoinPageModel, AsksAgainWhatGaveNoCount) {
  JoinPageModel model;
  PageSnapshot page = Chosen();
  ASSERT_EQ(model.recount(page).line, Line::Count);
  model.countDropped();
  EXPECT_EQ(model.recount(page).line, Line::Count);

  PageSnapshot noKeys = page;
  noKeys.choices.b.fields.clear();
  EXPECT_EQ(model.recount(noKeys).line, Line::ChooseKeys);
  EXPECT_EQ(model.recount(page).line, Line::Count);

  PageSnapshot elsewhere = page;
  elsewhere.choices.loginB = kArchive;
  EXPECT_EQ(model.recount(elsewhere).line, Line::OneDatabase);
  EXPECT_EQ(model.recount(page).line, Line::Count);
}

}  // namespace
}  // namespace varnolt::join
