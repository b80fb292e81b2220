#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/value_kind.h"
#include "oracle/dialect.h"

namespace varnolt::join {

// CREATE TABLE "name"("c1" VARCHAR2(2000 CHAR),"c2" VARCHAR2(2000 CHAR)): every column a
// text of up to 2,000 characters, whatever their bytes; VARCHAR(2000) on the stand-in.
std::string OracleCreateStatement(oracle::Dialect dialect, const std::string& name,
                                  const std::vector<std::string>& columns);
// CREATE TABLE "name"("c1" NUMBER(7,2),"c2" DATE): each column of its own server type.
std::string TypedCreateStatement(const std::string& name, const std::vector<std::string>& columns,
                                 const std::vector<db::TypedColumn>& types);

// INSERT INTO "name" VALUES(?, ?): one row, run once per row of a batch with parameter
// arrays. (A multi-row INSERT … SELECT … FROM DUAL UNION ALL … form was measured slower.)
std::string ServerInsertStatement(const std::string& name, std::size_t columnCount);

}  // namespace varnolt::join
