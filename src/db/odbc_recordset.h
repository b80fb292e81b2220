#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "db/cancel_target.h"
#include "db/odbc_handle.h"
#include "db/recordset.h"
#include "db/value_kind.h"

namespace varnolt::db::odbc {

// Reads an executed statement's result. Columns of known, bounded size are fetched in
// blocks of rows (row arrays); a result with a long column (large text, unknown size) is
// read row by row, each value whole.
//
// Without kinds every value is given as text, one text per server type whatever the
// driver writes (value_forms.h): numbers written plain, floating-point values and times as
// the server writes them, other types as the driver's text. With the columns' kinds, each
// value of a column of another kind than Text is read typed and given in that kind's
// exact form (value_kind.h).
//
// While it fetches, the statement is the one cancelTarget stops: a server may do a
// query's work at its first fetch.
class OdbcRecordset final : public Recordset {
 public:
  // The text a column of a run without kinds gives.
  enum class TextForm { Driver, PlainNumber, Real, Double, Timestamp };

  OdbcRecordset(Handle statement, CancelTarget& cancelTarget, std::span<const ValueKind> kinds = {});
  ~OdbcRecordset() override;

  int columnCount() const override { return static_cast<int>(columns_.size()); }
  const std::string& columnName(int column) const override { return columns_[column].name; }
  bool next() override;
  bool isNull(int column) const override { return nulls_[column]; }
  std::string_view text(int column) const override { return values_[column]; }

 private:
  struct Column {
    std::string name;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    ValueKind kind = ValueKind::Text;
    TextForm textForm = TextForm::Driver;
    SQLSMALLINT cType = SQL_C_WCHAR;
    std::size_t width = 0;  // bytes per value in the block buffer, a text's terminator included
    std::vector<unsigned char> buffer;
    std::vector<SQLLEN> indicators;
  };

  void describeColumns(std::span<const ValueKind> kinds);
  // Gives the value of a fixed-size kind, or read whole, in its form.
  void readValue(std::size_t column, const void* data, SQLLEN indicator);
  void bindBlock();
  bool fetchBlock();
  // SQLFetch, the statement stoppable meanwhile.
  SQLRETURN fetch();
  void readBlockRow(std::size_t row);
  void readWholeRow();

  Handle statement_;
  CancelTarget& cancelTarget_;
  std::vector<Column> columns_;
  bool blockMode_ = false;
  std::size_t blockSize_ = 1;
  SQLULEN fetched_ = 0;
  std::size_t position_ = 0;
  std::vector<SQLUSMALLINT> rowStatus_;
  bool finished_ = false;
  std::vector<std::string> values_;
  std::vector<bool> nulls_;
  std::vector<unsigned char> chunk_;
};

}  // namespace varnolt::db::odbc
