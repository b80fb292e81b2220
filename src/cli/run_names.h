#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace varnolt::cli {

// What the messages of one run speak of.
struct RunNames {
  std::string tableA, fieldA, tableB, fieldB, result;
  std::string staging;        // the staging file; empty with --in-server
  bool inServer = false;      // the server joins the tables itself
  bool resultExists = false;  // a table of the result's name was there before the run
  // Where each join field stands among the result's columns, to name a rejected row by
  // its key; absent when not known.
  std::optional<std::size_t> keyColumnA, keyColumnB;
};

}  // namespace varnolt::cli
