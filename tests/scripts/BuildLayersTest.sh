#!/usr/bin/env bash
# The build's own refusal of an upward include or call, over a small tree of
# three layers (core, world, scene) built with the tree's layer functions. A
# world source that includes scene does not compile however it names the
# header (the compiler alone refuses the spellings it resolves through the
# include path; the layer check, the rest); a world call into scene does not
# link; the downward tree builds.
set -euo pipefail
top=${1:?the tree whose cmake/ builds the layers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each layer has a header and a source; world's source carries the case's
# lines, and a case may add a file of its own.
make_tree() {
  rm -rf "$work/probe"
  mkdir -p "$work/probe/src/core" "$work/probe/src/world" "$work/probe/src/scene"
  cat >"$work/probe/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(LayerProbe CXX)
include($top/cmake/Subsystem.cmake)
qb_add_layers(core world scene)
EOF
  echo 'int Value_Zero();' >"$work/probe/src/core/Value.h"
  printf '#include "core/Value.h"\nint Value_Zero() { return 0; }\n' >"$work/probe/src/core/Value.cpp"
  echo 'int Instance_Step();' >"$work/probe/src/world/Instance.h"
  printf '%s\n' '#include "world/Instance.h"' '#include "core/Value.h"' "$1" \
    'int Instance_Step() { return Value_Zero(); }' >"$work/probe/src/world/Instance.cpp"
  echo 'int RoomDraw_Run();' >"$work/probe/src/scene/RoomDraw.h"
  printf '#include "scene/RoomDraw.h"\n#include "world/Instance.h"\nint RoomDraw_Run() { return Instance_Step(); }\n' \
    >"$work/probe/src/scene/RoomDraw.cpp"
}

# expect CHECK WANT CASE: builds the tree, with the layer check on or off,
# and wants it to build ("builds") or to fail saying WANT.
expect() {
  local check=$1 want=$2 case=$3 script=
  [ "$check" = on ] && script=$top/scripts/check-layers
  local status=0
  { cmake -S "$work/probe" -B "$work/probe/build" -G Ninja -DQB_LAYER_CHECK="$script" &&
    cmake --build "$work/probe/build"; } >"$work/out" 2>&1 || status=$?
  if [ "$want" = builds ]; then
    [ "$status" -eq 0 ] && { echo "ok: $case"; return; }
  elif [ "$status" -ne 0 ] && grep -qF -- "$want" "$work/out"; then
    echo "ok: $case"
    return
  fi
  echo "FAILED: $case (wanted: $want; the build exited $status):"
  cat "$work/out"
  exit 1
}

make_tree ''
expect on builds "a tree whose includes and calls run downward"
make_tree '#include <scene/RoomDraw.h>'
expect off "scene/RoomDraw.h: No such file" "an angled upward include, compiler alone"
make_tree '#include "scene/RoomDraw.h"'
expect off "scene/RoomDraw.h: No such file" "a quoted upward include, compiler alone"
make_tree '#include "src/scene/RoomDraw.h"'
expect off "src/scene/RoomDraw.h: No such file" "an upward include from the tree's top, compiler alone"
make_tree '#include "../scene/RoomDraw.h"'
expect on "upward include" "an upward include relative to the file"
make_tree '#include "world/Instance.inl"'
echo '#include "scene/RoomDraw.h"' >"$work/probe/src/world/Instance.inl"
expect on "upward include" "an upward include in an .inl file"
make_tree ''
mkdir -p "$work/probe/src/newfolder"
echo '#include "scene/RoomDraw.h"' >"$work/probe/src/newfolder/New.cpp"
expect on "folder without a layer" "a folder without a layer"
make_tree 'int RoomDraw_Run(); int Instance_Draw() { return RoomDraw_Run(); }'
expect on "undefined reference to \`RoomDraw_Run()'" "an upward call"
