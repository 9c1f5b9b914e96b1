#!/usr/bin/env bash
# Checks that the folders keep the design's shape: each module includes only the modules beneath it, the
# plain C++ modules include no Qt, no module reaches into another's private headers (impl/), and no
# program file grows past 400 lines. Prints each breach and fails when there is one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Which modules each module may include, itself aside.
declare -A allowed=(
  [app]="ui net sys res"
  [ui]="roll link files text net sys res"
  [roll]="text"
  [link]="net"
  [files]="text"
  [text]=""
  [net]=""
  [sys]=""
  [res]=""
)
plain="roll text link files"
modules="${!allowed[*]}"

breaches=0
breach() {
  echo "layout: $*" >&2
  breaches=$((breaches + 1))
}

for module in $modules; do
  while IFS= read -r file; do
    while IFS= read -r include; do
      target=${include%%/*}
      [ "$target" = "$include" ] && continue  # a file beside this one
      [ "$target" = "$module" ] && continue
      [[ " $modules " == *" $target "* ]] || continue
      if [[ " ${allowed[$module]} " != *" $target "* ]]; then
        breach "$file includes $include: $module does not use $target"
      elif [[ "$include" == */impl/* ]]; then
        breach "$file includes $include, which is private to $target"
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    if [[ " $plain " == *" $module "* ]] && grep -q '^#include <Q' "$file"; then
      breach "$file includes Qt: $module is plain C++"
    fi
  done < <(git ls-files "$module/*.cpp" "$module/*.h")
done

while IFS= read -r file; do
  lines=$(wc -l <"$file")
  [ "$lines" -le 400 ] || breach "$file has $lines lines: split it by its jobs"
done < <(git ls-files $modules tools | grep -E '\.(cpp|h)$')

[ "$breaches" -eq 0 ] || exit 1
