#pragma once

#include <string>

namespace varnolt::core {

// The application title every box shows unless it is given a title of its own.
inline constexpr const char* kApplicationTitle = "Varnolt";

enum class MessageIcon { None, Exclamation };

// Every message and input box of the program goes through this interface, so the pages
// show real boxes and tests script the answers and read back every text and title.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal box with one OK button; returns when the user has closed it.
  virtual void showMessage(const std::string& text, const std::string& title = kApplicationTitle,
                           MessageIcon icon = MessageIcon::None) = 0;

  // A modal box asking for one line of text; the empty text when the user cancels.
  virtual std::string askText(const std::string& prompt, const std::string& title = kApplicationTitle,
                              const std::string& defaultText = {}) = 0;

  // A modal box with the buttons Yes and No and no icon; true for Yes.
  virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
};

}  // namespace varnolt::core
