#include "core/join_kind.h"

#include <array>
#include <stdexcept>

namespace varnolt::core {
namespace {

constexpr std::array<JoinKind, 6> kKinds{JoinKind::Full,  JoinKind::Left,  JoinKind::Right,
                                         JoinKind::Inner, JoinKind::AOnly, JoinKind::BOnly};

}  // namespace

bool KeepsUnmatchedA(JoinKind kind) { return kind == JoinKind::Full || kind == JoinKind::Left || kind == JoinKind::AOnly; }

bool KeepsUnmatchedB(JoinKind kind) { return kind == JoinKind::Full || kind == JoinKind::Right || kind == JoinKind::BOnly; }

bool KeepsMatched(JoinKind kind) { return kind != JoinKind::AOnly && kind != JoinKind::BOnly; }

bool HasColumnsOfA(JoinKind kind) { return kind != JoinKind::BOnly; }

bool HasColumnsOfB(JoinKind kind) { return kind != JoinKind::AOnly; }

std::string_view JoinKindName(JoinKind kind) {
  switch (kind) {
    case JoinKind::Full: return "full";
    case JoinKind::Left: return "left";
    case JoinKind::Right: return "right";
    case JoinKind::Inner: return "inner";
    case JoinKind::AOnly: return "a-only";
    case JoinKind::BOnly: return "b-only";
  }
  return "full";
}

std::string_view JoinWords(JoinKind kind) {
  switch (kind) {
    case JoinKind::Full: return "FULL OUTER JOIN";
    case JoinKind::Left: return "LEFT OUTER JOIN";
    case JoinKind::Right: return "RIGHT OUTER JOIN";
    case JoinKind::Inner: return "INNER JOIN";
    case JoinKind::AOnly:
    case JoinKind::BOnly: break;
  }
  throw std::logic_error("An anti join has no join words");
}

std::optional<JoinKind> JoinKindNamed(std::string_view name) {
  for (JoinKind kind : kKinds)
    if (JoinKindName(kind) == name) return kind;
  return std::nullopt;
}

}  // namespace varnolt::core
