#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/join_options.h"
#include "core/login.h"
#include "join/join_definition.h"

namespace varnolt::join {

// The join page at one moment: the entry selected in each of its four lists (none where
// nothing is), its login and its choices (see ui::JoinChoices). Everything the page
// decides is decided from one snapshot, so a click while a run or a count starts changes
// nothing of it.
struct PageSnapshot {
  core::Login login;
  std::optional<std::string> table1;  // list1: tables of "Oracle #1"
  std::optional<std::string> field2;  // list2: fields of table1
  std::optional<std::string> table3;  // list3: tables of "Oracle #2"
  std::optional<std::string> field4;  // list4: fields of table3
  JoinDefinition choices;
};

// What the page asks to have counted: two tables of the login's server, joined by the
// kind and options chosen so far.
struct MatchQuestion {
  core::Login login;
  JoinSide a;
  JoinSide b;
  JoinKind kind = JoinKind::Full;
  core::JoinOptions options = {};
  // Keys compare as a run of this value mode compares them.
  db::ValueMode values = db::ValueMode::Text;

  bool operator==(const MatchQuestion&) const = default;
};

// Whether "Start Joining" may run: a selection in each list and as many key fields on
// each side, or which of these is missing.
enum class PageStart { Go, SelectionMissing, UnequalKeys };

// The join page's decisions, without its widgets: whether a run may start and the definition
// it runs, whether the server may join the tables, and when the match line counts again.
// The page draws what these say.
class JoinPageModel {
 public:
  // Choosing with the arrow keys passes many fields by; only the one the user stops at
  // is counted, this long after the last change.
  static constexpr std::chrono::milliseconds kRecountPause{300};

  // What the match line does after a change of the page's choices.
  enum class Line {
    Unchanged,    // the question is the one counted last (or being counted): its count stands
    ChooseKeys,   // no count until both tables have as many key fields
    OneDatabase,  // no count of tables of two logins
    Count,        // a new question: count it once the user pauses
  };
  struct Recount {
    Line line;
    MatchQuestion question;  // for Count
  };

  static PageStart CheckStart(const PageSnapshot& page);

  // The join the page asks for: the tables selected in list1 and list3, every key field
  // picked or else the one selected in list2 (list4), and the choices, in the server
  // only while the server can join the tables.
  static JoinDefinition RequestDefinition(const PageSnapshot& page);

  // The key pairs chosen so far, "Joined by: EMPNO = EMPNO, DEPTNO = ?", once a field is
  // chosen on either side; else the empty text.
  static std::string PairsLine(const JoinDefinition& choices);

  // Whether the server can join the tables the choices name: not while table 2 is read
  // with a second login.
  static bool InServerAvailable(const JoinDefinition& choices);

  // Decides after each change of the choices; remembers the question it asked to count.
  Recount recount(const PageSnapshot& page);

  // The count asked last gave no counts (it failed or was cancelled): the same question
  // is asked again at the next change.
  void countDropped() { asked_.reset(); }

 private:
  std::optional<MatchQuestion> asked_;
};

}  // namespace varnolt::join
