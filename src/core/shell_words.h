#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnolt::core {

// A word as a POSIX shell reads it back unchanged, whatever it holds (blanks, quotes, "$",
// a newline, any other byte): as it is when it holds only letters, digits and _ - . / : @ %
// + , and is not empty; else in single quotes, each single quote in it written '\''.
std::string ShellWord(std::string_view word);

// The words as one command line for a POSIX shell, each written as ShellWord writes it.
std::string ShellLine(const std::vector<std::string>& words);

}  // namespace varnolt::core
