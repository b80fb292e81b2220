#include "db/odbc_recordset.h"

#include <algorithm>
#include <cstring>

#include "db/db_error.h"
#include "db/value_forms.h"

namespace varnolt::db::odbc {
namespace {

constexpr SQLULEN kLongestBlockValue = 4000;      // characters; longer columns are read whole
constexpr std::size_t kBlockBytes = 8u << 20;      // buffer budget of one block of rows
constexpr std::size_t kMaxBlockRows = 1000;
constexpr std::size_t kChunkBytes = 65536;

// UTF-16 units a value of this column can need in its text form, terminator included;
// 0 when its size is unknown or too large to bind in a block.
std::size_t textWidth(SQLSMALLINT type, SQLULEN size) {
  switch (type) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
    case SQL_BINARY: case SQL_VARBINARY:
      // Two units per character leaves room for surrogate pairs and for hex digits.
      return size > 0 && size <= kLongestBlockValue ? 2 * size + 1 : 0;
    // Room for any of Oracle's numbers written plain: 1E-130 takes 132 characters.
    case SQL_NUMERIC: case SQL_DECIMAL:
      return size > 0 && size <= kLongestBlockValue ? std::max<std::size_t>(size + 8, 160) : 0;
    // Generous: some drivers write numbers in full and times with a named zone.
    case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: case SQL_TINYINT: case SQL_BIT:
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE:
    case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: case SQL_DATE: case SQL_TIME:
    case SQL_TIMESTAMP: case SQL_GUID:
      return 128;
    default:
      return 0;
  }
}

// How a value is read for its kind, or for its text form in a run without kinds, and the
// bytes it takes in a block; 0 when its values are read whole.
SQLSMALLINT fetchType(ValueKind kind, OdbcRecordset::TextForm textForm) {
  switch (kind) {
    case ValueKind::Float: return SQL_C_DOUBLE;
    case ValueKind::Date: return SQL_C_TYPE_DATE;
    case ValueKind::Timestamp: return SQL_C_TYPE_TIMESTAMP;
    case ValueKind::Binary: return SQL_C_BINARY;
    case ValueKind::Text: case ValueKind::Number: break;
  }
  switch (textForm) {
    case OdbcRecordset::TextForm::Real: return SQL_C_FLOAT;
    case OdbcRecordset::TextForm::Double: return SQL_C_DOUBLE;
    default: return SQL_C_WCHAR;
  }
}

std::size_t blockWidth(SQLSMALLINT cType, SQLSMALLINT type, SQLULEN size) {
  switch (cType) {
    case SQL_C_FLOAT: return sizeof(float);
    case SQL_C_DOUBLE: return sizeof(double);
    case SQL_C_TYPE_DATE: return sizeof(SQL_DATE_STRUCT);
    case SQL_C_TYPE_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
    case SQL_C_BINARY: return size > 0 && size <= 2 * kLongestBlockValue ? size : 0;
    default: return textWidth(type, size) * sizeof(SQLWCHAR);
  }
}

// Decimal digits that always read back the same 4- and 8-byte floating-point value.
constexpr SQLULEN kRealDigits = 9;
constexpr SQLULEN kDoubleDigits = 17;

// The text form of a column of this server type and size in a run without kinds. An
// approximate type declared with more digits than 8 bytes hold (Oracle's FLOAT(126) is a
// decimal number) goes as the number it is.
OdbcRecordset::TextForm textFormOf(SQLSMALLINT type, SQLULEN size) {
  switch (type) {
    case SQL_REAL:
      if (size <= kRealDigits) return OdbcRecordset::TextForm::Real;
      [[fallthrough]];
    case SQL_FLOAT: case SQL_DOUBLE:
      if (size <= kDoubleDigits) return OdbcRecordset::TextForm::Double;
      [[fallthrough]];
    case SQL_NUMERIC: case SQL_DECIMAL: case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT:
      return OdbcRecordset::TextForm::PlainNumber;
    case SQL_TYPE_TIMESTAMP: return OdbcRecordset::TextForm::Timestamp;
    default: return OdbcRecordset::TextForm::Driver;
  }
}

// Gives a value of a run without kinds in its column's text form.
void readText(OdbcRecordset::TextForm form, const void* data, SQLLEN indicator, std::string& value) {
  using TextForm = OdbcRecordset::TextForm;
  switch (form) {
    case TextForm::Real: {
      float real = 0;
      std::memcpy(&real, data, sizeof real);
      value = RealText(real);
      return;
    }
    case TextForm::Double: {
      double real = 0;
      std::memcpy(&real, data, sizeof real);
      value = DoubleText(real);
      return;
    }
    default: break;
  }
  appendUtf8(value, static_cast<const Utf16Unit*>(data), static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR));
  if (form == TextForm::PlainNumber) value = NumberText(value);
  if (form == TextForm::Timestamp) value = TimestampText(value);
}

}  // namespace

OdbcRecordset::OdbcRecordset(Handle statement, CancelTarget& cancelTarget, std::span<const ValueKind> kinds)
    : statement_(std::move(statement)), cancelTarget_(cancelTarget) {
  describeColumns(kinds);
  blockMode_ = !columns_.empty() &&
               std::all_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.width > 0; });
  if (blockMode_) bindBlock();
  values_.resize(columns_.size());
  nulls_.resize(columns_.size(), true);
}

OdbcRecordset::~OdbcRecordset() {
  if (statement_) SQLFreeStmt(statement_.get(), SQL_CLOSE);
}

void OdbcRecordset::describeColumns(std::span<const ValueKind> kinds) {
  SQLSMALLINT count = 0;
  statement_.check(SQLNumResultCols(statement_.get(), &count));
  for (SQLUSMALLINT i = 1; i <= count; ++i) {
    Column column;
    std::vector<SQLWCHAR> name(256);
    SQLSMALLINT nameLength = 0, digits = 0, nullable = 0;
    statement_.check(SQLDescribeColW(statement_.get(), i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                     &nameLength, &column.sqlType, &column.size, &digits, &nullable));
    if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.resize(static_cast<std::size_t>(nameLength) + 1);
      statement_.check(SQLDescribeColW(statement_.get(), i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                       &nameLength, &column.sqlType, &column.size, &digits, &nullable));
    }
    column.name = toUtf8(reinterpret_cast<const Utf16Unit*>(name.data()), static_cast<std::size_t>(nameLength));
    if (i <= kinds.size()) column.kind = kinds[i - 1];
    if (kinds.empty()) column.textForm = textFormOf(column.sqlType, column.size);
    column.cType = fetchType(column.kind, column.textForm);
    column.width = blockWidth(column.cType, column.sqlType, column.size);
    columns_.push_back(std::move(column));
  }
}

void OdbcRecordset::bindBlock() {
  std::size_t rowBytes = 0;
  for (const Column& c : columns_) rowBytes += c.width + sizeof(SQLLEN);
  blockSize_ = std::clamp<std::size_t>(kBlockBytes / rowBytes, 1, kMaxBlockRows);
  rowStatus_.resize(blockSize_);

  SQLHSTMT stmt = statement_.get();
  statement_.check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0));
  statement_.check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockSize_), 0));
  statement_.check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, rowStatus_.data(), 0));
  statement_.check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0));
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    c.buffer.resize(c.width * blockSize_);
    c.indicators.resize(blockSize_);
    statement_.check(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), c.cType, c.buffer.data(),
                                static_cast<SQLLEN>(c.width), c.indicators.data()));
  }
}

SQLRETURN OdbcRecordset::fetch() {
  const CancelTarget::Working working(cancelTarget_, statement_.get());
  return SQLFetch(statement_.get());
}

bool OdbcRecordset::fetchBlock() {
  fetched_ = 0;
  const SQLRETURN rc = fetch();
  if (rc == SQL_NO_DATA) return false;
  statement_.check(rc);
  position_ = 0;
  return fetched_ > 0;
}

bool OdbcRecordset::next() {
  if (finished_ || columns_.empty()) return false;
  if (!blockMode_) {
    const SQLRETURN rc = fetch();
    if (rc == SQL_NO_DATA) {
      finished_ = true;
      return false;
    }
    statement_.check(rc);
    readWholeRow();
    return true;
  }
  if (position_ + 1 >= fetched_ || fetched_ == 0) {
    if (!fetchBlock()) {
      finished_ = true;
      return false;
    }
  } else {
    ++position_;
  }
  if (rowStatus_[position_] == SQL_ROW_ERROR) throw DbError("ODBC: the driver could not read a row");
  readBlockRow(position_);
  return true;
}

void OdbcRecordset::readValue(std::size_t column, const void* data, SQLLEN indicator) {
  const Column& c = columns_[column];
  std::string& value = values_[column];
  value.clear();
  switch (c.kind) {
    case ValueKind::Text:
      readText(c.textForm, data, indicator, value);
      break;
    case ValueKind::Number:
      appendUtf8(value, static_cast<const Utf16Unit*>(data), static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR));
      value = NumberForm(value);
      break;
    case ValueKind::Binary:
      value.assign(static_cast<const char*>(data), static_cast<std::size_t>(indicator));
      break;
    case ValueKind::Float: {
      double real = 0;
      std::memcpy(&real, data, sizeof real);
      value = FloatForm(real);
      break;
    }
    case ValueKind::Date: {
      SQL_DATE_STRUCT date;
      std::memcpy(&date, data, sizeof date);
      value = DateForm({.year = date.year, .month = date.month, .day = date.day});
      break;
    }
    case ValueKind::Timestamp: {
      SQL_TIMESTAMP_STRUCT time;
      std::memcpy(&time, data, sizeof time);
      value = TimestampForm({time.year, time.month, time.day, time.hour, time.minute, time.second, time.fraction});
      break;
    }
  }
}

void OdbcRecordset::readBlockRow(std::size_t row) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    const SQLLEN indicator = c.indicators[row];
    nulls_[i] = indicator == SQL_NULL_DATA;
    values_[i].clear();
    if (nulls_[i]) continue;
    // A text needs room for its terminator; bytes and fixed-size values do not.
    const bool text = c.cType == SQL_C_WCHAR;
    const std::size_t room = text ? c.width - sizeof(SQLWCHAR) : c.width;
    if (indicator == SQL_NO_TOTAL || ((c.cType == SQL_C_BINARY || text) && static_cast<std::size_t>(indicator) > room))
      throw DbError("A value of column " + c.name + " is longer than the driver declared");
    readValue(i, c.buffer.data() + row * c.width, indicator);
  }
}

void OdbcRecordset::readWholeRow() {
  const CancelTarget::Working working(cancelTarget_, statement_.get());
  chunk_.resize(kChunkBytes);
  std::string whole;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    const bool variable = c.cType == SQL_C_WCHAR || c.cType == SQL_C_BINARY;
    // Text ends each piece with a terminator; bytes fill the whole piece.
    const std::size_t piece = c.cType == SQL_C_WCHAR ? chunk_.size() - sizeof(SQLWCHAR) : chunk_.size();
    whole.clear();
    nulls_[i] = false;
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(statement_.get(), static_cast<SQLUSMALLINT>(i + 1), c.cType, chunk_.data(),
                                      static_cast<SQLLEN>(chunk_.size()), &indicator);
      if (rc == SQL_NO_DATA) break;
      statement_.check(rc);
      if (indicator == SQL_NULL_DATA) {
        nulls_[i] = true;
        break;
      }
      if (!variable) {
        readValue(i, chunk_.data(), indicator);
        break;
      }
      const bool truncated = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > piece;
      whole.append(reinterpret_cast<const char*>(chunk_.data()), truncated ? piece : static_cast<std::size_t>(indicator));
      if (!truncated) break;
    }
    if (variable && !nulls_[i]) readValue(i, whole.data(), static_cast<SQLLEN>(whole.size()));
    if (nulls_[i]) values_[i].clear();
  }
}

}  // namespace varnolt::db::odbc
