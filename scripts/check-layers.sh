#!/usr/bin/env bash
# The core's folders form layers: a folder may include headers of its own folder and of the
# folders listed before it, never of one listed after it. Prints each offending include line
# and exits non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(base chips image link options engine)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

status=0
while IFS= read -r file; do
  folder=${file#src/core/}
  folder=${folder%%/*}
  own=$(rank "$folder")
  if [ "$own" -lt 0 ]; then
    echo "$file: the folder $folder is not one of the layers (${layers[*]})"
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    used=$(rank "$target")
    if [ "$used" -lt 0 ] || [ "$used" -gt "$own" ]; then
      echo "$file:$line: $folder may not include core/$target (layers: ${layers[*]})"
      status=1
    fi
  done < <(grep -n -o '^#include "core/[^/"]*' "$file" | sed 's|:#include "core/|:|')
done < <(find src/core -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# tarkonst8-cli links no Qt: outside src/cli/link the command line includes neither Qt, the
# transport nor its own link part.
while IFS= read -r hit; do
  echo "$hit: the Qt-free command line may not include this (it belongs in src/cli/link)"
  status=1
done < <(grep -n -E '^#include [<"](Q[A-Za-z]*|transport/|cli/link/)' src/cli/*.h src/cli/*.cpp || true)
exit $status
