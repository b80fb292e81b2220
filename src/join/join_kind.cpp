/*
 * Maps each join kind to the unmatched rows it keeps and to its lower-case name, and a name back
 * to its kind.
 */
#include "join/join_kind.h"

#include <array>

namespace varnolt::join {
namespace {

// The kinds JoinKindNamed searches; a kind missing here can never be found by name.
constexpr std::array<JoinKind, 4> kKinds{JoinKind::Full, JoinKind::Left, JoinKind::Right, JoinKind::Inner};

}  // namespace

bool KeepsUnmatchedA(JoinKind kind) { return kind == JoinKind::Full || kind == JoinKind::Left; }

bool KeepsUnmatchedB(JoinKind kind) { return kind == JoinKind::Full || kind == JoinKind::Right; }

std::string_view JoinKindName(JoinKind kind) {
  switch (kind) {
    case JoinKind::Full: return "full";
    case JoinKind::Left: return "left";
    case JoinKind::Right: return "right";
    case JoinKind::Inner: return "inner";
  }
  // Reached only for a value outside the enum.
  return "full";
}

std::optional<JoinKind> JoinKindNamed(std::string_view name) {
  for (JoinKind kind : kKinds)
    if (JoinKindName(kind) == name) return kind;
  return std::nullopt;
}

}  // namespace varnolt::join
