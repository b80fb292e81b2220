#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/dialogs.h"

namespace varnolt::test {

// Dialogs whose answers a test scripts in advance; every box shown is recorded.
class ScriptedDialogs final : public core::Dialogs {
 public:
  enum class Kind { Message, AskText, AskYesNo };
  struct Box {
    Kind kind;
    std::string text;
    std::string title;
    core::MessageIcon icon = core::MessageIcon::None;
  };

  void showMessage(const std::string& text, const std::string& title, core::MessageIcon icon) override {
    boxes.push_back({Kind::Message, text, title, icon});
  }
  std::string askText(const std::string& prompt, const std::string& title, const std::string&) override {
    boxes.push_back({Kind::AskText, prompt, title});
    if (textAnswers.empty()) return {};
    std::string answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
  }
  bool askYesNo(const std::string& text, const std::string& title) override {
    boxes.push_back({Kind::AskYesNo, text, title});
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
  }

  // The texts of the boxes shown, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (const Box& box : boxes) result.push_back(box.text);
    return result;
  }

  std::vector<Box> boxes;
  std::deque<std::string> textAnswers;  // an empty deque answers Cancel
  std::deque<bool> yesNoAnswers;        // an empty deque answers No
};

}  // namespace varnolt::test
