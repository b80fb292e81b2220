#pragma once

#include "db/value_kind.h"
#include "oracle/dialect.h"
#include "plan/join_plan.h"

namespace varnolt::oracle {

// The one rule for the column a typed result merges two keys into, so that no value of
// either changes or goes missing, for the types as each server spells them (Oracle's
// "NUMBER(9,0)", "VARCHAR2(10 CHAR)", "NVARCHAR2(5)", "TIMESTAMP(6)"; the stand-in's
// "numeric(9,0)", "integer", "character varying(10)", "text"):
//   - keys of one type keep it;
//   - keys of one kind take the wider type: a number of as many digits before and after
//     the point as either has (unconstrained where that is too many or either is), the
//     8-byte floating point, the timestamp of the longer fraction, the longer RAW, the
//     longer text in characters (in bytes only where both count bytes), national where
//     either is, padded (CHAR) only where both are of one length;
//   - keys of two kinds merge their texts into a text column long enough for both texts.
plan::MergedKey MergedKeyType(Dialect dialect, const db::TypedColumn& a, const db::TypedColumn& b);

}  // namespace varnolt::oracle
