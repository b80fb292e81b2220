#include "db/statement_list.h"

namespace varnolt::db {

void StatementList::server(std::string text, std::string note) {
  statements_.push_back({StatementPlace::Server, std::move(text), std::move(note)});
}

void StatementList::server(const std::vector<std::string>& texts, const std::string& note) {
  for (const std::string& text : texts) server(text, note);
}

void StatementList::staging(std::string text, std::string note) {
  statements_.push_back({StatementPlace::Staging, std::move(text), std::move(note)});
}

void StatementList::staging(const std::vector<std::string>& texts, const std::string& note) {
  for (const std::string& text : texts) staging(text, note);
}

std::string Binding(const std::vector<Value>& values) {
  std::string text = "binding";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += i > 0 ? ", " : " ";
    text += values[i] ? "'" + *values[i] + "'" : "NULL";
  }
  return text;
}

std::string ListingText(const StatementList& list) {
  std::string text;
  for (const ListedStatement& statement : list.statements()) {
    if (!text.empty()) text += "\n";
    text += statement.place == StatementPlace::Server ? "-- server" : "-- staging";
    if (!statement.note.empty()) text += ", " + statement.note;
    text += "\n" + statement.text + "\n";
  }
  return text;
}

}  // namespace varnolt::db
