#pragma once

#include <string>
#include <vector>

#include "db/value.h"

namespace varnolt::db {

// Where a statement runs: on the server, or in the staging file.
enum class StatementPlace { Server, Staging };

// A statement as a run sends it, for a person to read before the run: its text, and what
// else the reader needs to know of it: the values it binds, when the run sends it where
// that is not simply once (a row's INSERT, a statement that only some runs need).
struct ListedStatement {
  StatementPlace place = StatementPlace::Server;
  std::string text;
  std::string note = {};

  bool operator==(const ListedStatement&) const = default;
};

// The statements of a run in the order it sends them, filled by the functions that make
// each step's statements, the same ones the step sends.
class StatementList {
 public:
  void server(std::string text, std::string note = {});
  void server(const std::vector<std::string>& texts, const std::string& note = {});
  void staging(std::string text, std::string note = {});
  void staging(const std::vector<std::string>& texts, const std::string& note = {});

  const std::vector<ListedStatement>& statements() const { return statements_; }

 private:
  std::vector<ListedStatement> statements_;
};

// "binding 'SCOTT', 'EMP'": the values a statement binds, in the order of its marks.
std::string Binding(const std::vector<Value>& values);

// One paragraph per statement, headed by where it runs and its note: "-- server", or
// "-- staging, once per row".
std::string ListingText(const StatementList& list);

}  // namespace varnolt::db
