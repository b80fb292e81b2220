// Prints the Oracle statements of a table of request shapes, each after a line
// "@@ <shape> <n>" (as parse_oracle.js reads them): what --show-sql --sql-dialect oracle
// prints of the server's statements (of joins and comparisons), made from tables of
// Oracle's column types that no server read, and the catalogue's questions. A statement that an earlier shape made too
// is printed once.
#include <iostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "join/listed_run.h"
#include "oracle/catalogue_statements.h"
#include "oracle/name_limits.h"
#include "oracle/typed_columns.h"

namespace varnolt {
namespace {

using join::JoinKind;
using oracle::OracleColumn;

// Every kind of column a text run carries and most a typed one keeps: numbers, floats,
// dates, timestamps, text of both character sets, padded text.
std::vector<oracle::TableColumn> Columns(const std::vector<OracleColumn>& columns) {
  std::vector<oracle::TableColumn> table;
  for (const OracleColumn& column : columns) table.push_back(oracle::TableColumnOf(column));
  return table;
}

const std::vector<oracle::TableColumn> kOrders = Columns({
    {.name = "ORDER_NO", .dataType = "NUMBER", .precision = 9, .scale = 0},
    {.name = "CODE", .dataType = "VARCHAR2", .dataLength = 20, .charLength = 20, .charUsed = "C"},
    {.name = "FIXED", .dataType = "CHAR", .dataLength = 5, .charLength = 5, .charUsed = "B"},
    {.name = "RATE", .dataType = "BINARY_DOUBLE"},
    {.name = "ORDERED", .dataType = "DATE"},
    {.name = "NOTE", .dataType = "NVARCHAR2", .dataLength = 80, .charLength = 40},
});

const std::vector<oracle::TableColumn> kShipped = Columns({
    {.name = "ORDER_NO", .dataType = "NUMBER", .precision = 9, .scale = 0},
    {.name = "CODE", .dataType = "VARCHAR2", .dataLength = 20, .charLength = 20, .charUsed = "B"},
    {.name = "FIXED", .dataType = "CHAR", .dataLength = 10, .charLength = 10, .charUsed = "C"},
    {.name = "WEIGHT", .dataType = "FLOAT", .precision = 126},
    {.name = "SHIPPED", .dataType = "TIMESTAMP(3)", .scale = 3},
    {.name = "TAG", .dataType = "RAW", .dataLength = 16},
});

// Columns of other names a comparison pairs: numbers, and a date with a timestamp.
const std::vector<std::pair<std::string, std::string>> kPairs = {{"RATE", "WEIGHT"}, {"ORDERED", "SHIPPED"}};

// What a shape changes in the request of one key pair (ORDER_NO), text, through staging.
struct Shape {
  std::string name;
  void (*change)(join::JoinRequest& request);
};

std::set<std::string> printed;

void Print(const std::string& shape, std::size_t n, const std::string& text) {
  if (printed.insert(text).second) std::cout << "@@ " << shape << " " << n << "\n" << text << "\n";
}

void Print(const std::string& shape, const join::JoinRequest& request, join::DefinitionUse use) {
  const join::BoundJoin bound = join::BindTables(request, kOrders, kShipped, oracle::Dialect::Oracle,
                                                 oracle::Dialect::Oracle, oracle::TableUse::InServerRun);
  const db::StatementList list = join::ListedStatements(request, bound, use, oracle::Dialect::Oracle);
  std::size_t n = 0;
  for (const db::ListedStatement& statement : list.statements()) {
    if (statement.place == db::StatementPlace::Server) Print(shape, ++n, statement.text);
  }
}

void PrintCatalogue() {
  std::size_t n = 0;
  const auto print = [&](const std::string& text) { Print("catalogue", ++n, text); };
  for (const oracle::SchemaTable& table : {oracle::SchemaTable{"", "ORDERS"}, oracle::SchemaTable{"HR", "SHIPPED"}}) {
    print(oracle::ColumnTypesQuery(oracle::Dialect::Oracle, table).text);
    print(oracle::ReadableTableQuery(table).text);
    print(oracle::ReadableColumnsQuery(table).text);
  }
  print(oracle::OwnTableQuery("ORDERS").text);
  print(oracle::NameTakerQuery("ORDERS").text);
  print(oracle::SchemaTablesQuery("HR").text);
  print(oracle::OwnTableNamesQuery());
  print(oracle::TableCommentsQuery());
  for (const std::string& probe : oracle::NameLimitQueries(oracle::Dialect::Oracle)) print(probe);
}

}  // namespace
}  // namespace varnolt

int main() {
  using namespace varnolt;
  const std::vector<Shape> options = {
      {"plain", [](join::JoinRequest&) {}},
      {"indicator", [](join::JoinRequest& r) { r.options.indicator = "SIDE"; }},
      {"merge-keys", [](join::JoinRequest& r) { r.options.mergeKeys = true; }},
      {"columns", [](join::JoinRequest& r) {
         r.options.columnsA = {"RATE", "NOTE"};
         r.options.columnsB = {"WEIGHT"};
       }},
      {"ignore-case", [](join::JoinRequest& r) { r.options.matching.ignoreCase = true; }},
      {"trim-keys", [](join::JoinRequest& r) { r.options.matching.trimKeys = true; }},
      {"ignore-leading-zeros", [](join::JoinRequest& r) { r.options.matching.ignoreLeadingZeros = true; }},
      {"nulls-match", [](join::JoinRequest& r) { r.options.matching.nullsMatch = true; }},
      {"expect", [](join::JoinRequest& r) { r.options.expect = core::Expectation::OneToOne; }},
      {"code-keys", [](join::JoinRequest& r) {
         r.a.fields = {"CODE"};
         r.b.fields = {"CODE"};
       }},
      {"padded-keys", [](join::JoinRequest& r) {
         r.a.fields = {"FIXED"};
         r.b.fields = {"FIXED"};
       }},
      {"several-keys", [](join::JoinRequest& r) {
         r.a.fields = {"ORDER_NO", "CODE", "FIXED"};
         r.b.fields = {"ORDER_NO", "CODE", "FIXED"};
       }},
      {"all-together", [](join::JoinRequest& r) {
         r.a.fields = {"ORDER_NO", "CODE", "FIXED"};
         r.b.fields = {"ORDER_NO", "CODE", "FIXED"};
         r.options = {.matching = {.ignoreCase = true, .trimKeys = true, .ignoreLeadingZeros = true, .nullsMatch = true},
                      .indicator = "SIDE",
                      .mergeKeys = true,
                      .columnsA = {"RATE", "ORDERED"},
                      .columnsB = {"SHIPPED"},
                      .expect = core::Expectation::OneToOne};
       }},
      // A comparison: its rows, its counts and the check that no key repeats. The paired
      // columns compare as numbers and as dates; the columns of one name as texts.
      {"compare", [](join::JoinRequest& r) { r.options.compare = core::CompareOptions{}; }},
      {"compare-loose-values", [](join::JoinRequest& r) {
         r.options.compare = core::CompareOptions{.pairs = kPairs,
                                                  .values = {.ignoreCase = true, .trimKeys = true},
                                                  .tolerances = {{"", "0.5"}}};
       }},
      {"compare-relative", [](join::JoinRequest& r) {
         r.options.compare =
             core::CompareOptions{.pairs = kPairs, .tolerances = {{"RATE", "0.001"}}, .relativeTolerance = true};
       }},
      {"compare-two-keys", [](join::JoinRequest& r) {
         r.a.fields = {"ORDER_NO", "CODE"};
         r.b.fields = {"ORDER_NO", "CODE"};
         r.options.compare = core::CompareOptions{.pairs = kPairs};
       }},
      {"compare-all-rows", [](join::JoinRequest& r) {
         r.options.compare = core::CompareOptions{.allRows = true, .pairs = kPairs};
       }},
  };
  // Every kind plainly; every option, alone and all together, on the full join. (The
  // grammar takes seconds for a statement of every option: one kind of them is enough.)
  std::vector<std::pair<JoinKind, const Shape*>> shapes;
  for (const JoinKind kind : {JoinKind::Full, JoinKind::Left, JoinKind::Right, JoinKind::Inner, JoinKind::AOnly,
                              JoinKind::BOnly})
    shapes.emplace_back(kind, &options.front());
  for (std::size_t i = 1; i < options.size(); ++i) shapes.emplace_back(JoinKind::Full, &options[i]);
  for (const auto& [kind, option] : shapes) {
    for (const db::ValueMode values : {db::ValueMode::Text, db::ValueMode::Typed}) {
      join::JoinRequest request;
      request.a = {.table = "ORDERS", .fields = {"ORDER_NO"}};
      request.b = {.table = "SHIPPED", .fields = {"ORDER_NO"}, .owner = "HR"};
      request.kind = kind;
      request.values = values;
      request.resultName = [] { return std::string("ORDER_SHIPPED"); };
      request.suffix = [] { return std::string("1"); };
      // The result's name is taken and may be replaced: the safe replace's statements too.
      request.resultExists = [](const std::string&) { return true; };
      request.mayReplace = [](const std::string&) { return true; };
      option->change(request);
      const std::string shape = std::string(join::JoinKindName(kind)) + "/" + option->name + "/" +
                                (values == db::ValueMode::Typed ? "typed" : "text");
      Print(shape + "/staging", request, join::DefinitionUse::Run);
      request.inServer = true;
      Print(shape + "/in-server", request, join::DefinitionUse::Run);
      request.inServer = false;
      Print(shape + "/preview", request, join::DefinitionUse::Count);
    }
  }
  PrintCatalogue();
  return 0;
}
