#pragma once

#include "core/dialogs.h"

namespace varnolt::app {

// The dialogs as real modal Qt boxes over the active window.
class QtDialogs final : public core::Dialogs {
 public:
  void showMessage(const std::string& text, const std::string& title, core::MessageIcon icon) override;
  std::string askText(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
  bool askYesNo(const std::string& text, const std::string& title) override;
};

}  // namespace varnolt::app
