#!/usr/bin/env bash
# The layer check over small trees: a world source that includes the scene
# folder above it fails the check however the include is spelt, as does a
# folder the order does not know; a downward include passes.
set -euo pipefail
check=${1:?the check-layers script}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A tree with one header in each of core, world, scene and runner, and a
# world source whose lines are the case's.
make_tree() {
  rm -rf "$tree/src"
  mkdir -p "$tree/src/core" "$tree/src/world" "$tree/src/scene" "$tree/src/runner"
  touch "$tree/src/core/Value.h" "$tree/src/scene/RoomDraw.h" "$tree/src/runner/Runner.h"
  printf '%s\n' "$1" >"$tree/src/world/$2"
}

expect() {
  local want=$1 case=$2 status=0
  "$check" "$tree" >"$tree.out" 2>&1 || status=$?
  local passed=no
  [ "$status" -eq 0 ] && passed=yes
  if { [ "$want" = pass ] && [ $passed = no ]; } || { [ "$want" = fail ] && [ $passed = yes ]; }; then
    echo "FAILED: $case should $want the check (exit $status):"
    cat "$tree.out"
    exit 1
  fi
  echo "ok: $case"
}

make_tree '#include "core/Value.h"' Instance.cpp
expect pass "a downward include"
make_tree '#include "scene/RoomDraw.h"' Instance.cpp
expect fail "a quoted upward include"
make_tree '#include <scene/RoomDraw.h>' Instance.cpp
expect fail "an angled upward include"
make_tree '#include "../scene/RoomDraw.h"' Instance.cpp
expect fail "an upward include relative to the file"
make_tree '#include "src/scene/RoomDraw.h"' Instance.cpp
expect fail "an upward include from the tree's top"
make_tree '#include "scene/RoomDraw.h"' Instance.inl
expect fail "an upward include in an .inl file"
make_tree '#include "core/Value.h"' Instance.cpp
mkdir -p "$tree/src/newfolder"
echo '#include "runner/Runner.h"' >"$tree/src/newfolder/New.cpp"
expect fail "a folder without a layer"
