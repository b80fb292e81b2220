#include "support/statement_shape.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace varnolt::test {
namespace {

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#';
}

std::string Upper(std::string_view word) {
  std::string upper(word);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool ChoosesBetweenValues(const std::string& function) {
  static constexpr std::array<std::string_view, 4> kFunctions = {"COALESCE", "NVL", "NVL2", "DECODE"};
  for (const std::string_view name : kFunctions) {
    if (function == name) return true;
  }
  return false;
}

}  // namespace

bool MarkBesideOtherText(std::string_view sql) {
  // What each open bracket or CASE is, innermost last; a mark counts inside any that
  // chooses between values.
  enum class Open { Bracket, Choice, Case };
  std::vector<Open> open;
  const auto inChoice = [&] {
    for (const Open o : open) {
      if (o != Open::Bracket) return true;
    }
    return false;
  };
  std::string lastWord;
  for (std::size_t at = 0; at < sql.size(); ++at) {
    const char c = sql[at];
    if (c == '\'' || c == '"') {
      // Quoted: up to the closing quote; a doubled quote stands for itself and reopens.
      const std::size_t close = sql.find(c, at + 1);
      if (close == std::string_view::npos) return false;
      at = close;
      lastWord.clear();
    } else if (IsNameCharacter(c)) {
      std::size_t end = at;
      while (end < sql.size() && IsNameCharacter(sql[end])) ++end;
      lastWord = Upper(sql.substr(at, end - at));
      if (lastWord == "CASE") open.push_back(Open::Case);
      if (lastWord == "END" && !open.empty() && open.back() == Open::Case) open.pop_back();
      at = end - 1;
    } else if (c == '(') {
      open.push_back(ChoosesBetweenValues(lastWord) ? Open::Choice : Open::Bracket);
      lastWord.clear();
    } else if (c == ')') {
      if (!open.empty()) open.pop_back();
      lastWord.clear();
    } else if (c == '?') {
      if (inChoice()) return true;
      lastWord.clear();
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      lastWord.clear();
    }
  }
  return false;
}

}  // namespace varnolt::test
