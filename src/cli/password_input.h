#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>

namespace varnolt::cli {

// The first line of the stream without its line end ("\n" or "\r\n"); nothing when the
// stream ends before any character.
std::optional<std::string> ReadPasswordLine(std::istream& input);

// Asks for the password on standard error and reads it from the terminal on standard
// input without showing it. Ctrl-D ends the line as Enter does: what was typed, maybe
// nothing. Nothing when standard input is not a terminal, or when stopped() turns true
// while it waits; the terminal's settings are restored either way.
std::optional<std::string> PromptPassword(const std::string& prompt, const std::function<bool()>& stopped);

}  // namespace varnolt::cli
