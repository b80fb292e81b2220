#include "core/join_options.h"

namespace varnolt::core {

std::string_view ExpectationName(Expectation expectation) {
  switch (expectation) {
    case Expectation::OneToOne: return "one-to-one";
    case Expectation::OneToMany: return "one-to-many";
    case Expectation::ManyToOne: return "many-to-one";
    case Expectation::Any: break;
  }
  return "";
}

Expectation ExpectationNamed(std::string_view name) {
  for (Expectation e : {Expectation::OneToOne, Expectation::OneToMany, Expectation::ManyToOne})
    if (ExpectationName(e) == name) return e;
  return Expectation::Any;
}

bool UniqueKeysInA(Expectation expectation) {
  return expectation == Expectation::OneToOne || expectation == Expectation::OneToMany;
}

bool UniqueKeysInB(Expectation expectation) {
  return expectation == Expectation::OneToOne || expectation == Expectation::ManyToOne;
}

Expectation KeyExpectation(const JoinOptions& options) {
  return options.compare ? Expectation::OneToOne : options.expect;
}

}  // namespace varnolt::core
