#!/usr/bin/env bash
# Rebuilds the generated files of data/ from their text sources in tools/data/:
# the scrambled parameter files, the starter feed library and the custom feed's
# raw materials with its types and tariffs (Expert.ini).
# usage: tools/data/build-data.sh path/to/velantix-tool
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=${1:-build/bin/velantix-tool}
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
for src in tools/data/params/*.txt; do
  name=$(basename "$src" .txt)
  # Comment lines are for the reviewer only.
  grep -v '^#' "$src" > "$tmp"
  "$tool" text-to-params "$tmp" "data/Data/$name"
  rm -f "data/Data/$name.bak"
done
"$tool" feeds-from-table tools/data/Aliments.txt data/Aliments/Aliments.ali principal
"$tool" feeds-from-table tools/data/MesAliments.txt data/Aliments/MesAliments.ali secondary
# The custom feed: its raw materials (a manufacturer file) and its type and tariffs.
"$tool" feeds-from-table tools/data/AlimentCarte.txt data/Aliments/AlimentCarte.ali manufacturer
"$tool" expert-from-text tools/data/Expert.txt data/Data/Expert.ini
