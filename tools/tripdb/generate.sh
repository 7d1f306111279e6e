#!/usr/bin/env bash
# Remakes resources/trip.db and resources/HotCity.plist from the pinned npm packages of inputs.json and the
# reviewed mapping.json. Run by hand after changing either; review the difference and commit the outputs.
#   tools/tripdb/generate.sh [path of zm-trip-db-generator]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
generator="${1:-$root/build/test/tools/tripdb/zm-trip-db-generator}"
[ -x "$generator" ] || { echo "build zm-trip-db-generator first (or name it)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node -e '
  const inputs = require(process.argv[1]);
  for (const p of inputs.packages) console.log(`${p.name} ${p.version} ${p.integrity}`);
' "$here/inputs.json" | while read -r name version integrity; do
  (cd "$work" && npm pack --silent "$name@$version" > /dev/null)
  tarball="$work/$name-$version.tgz"
  actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  if [ "$actual" != "$integrity" ]; then
    echo "$name@$version: integrity $actual is not the pinned $integrity" >&2
    exit 1
  fi
  mkdir -p "$work/$name"
  tar -xzf "$tarball" -C "$work/$name" --strip-components=1
done
"$generator" "$work" "$here/mapping.json" "$here/inputs.json" "$root/resources"
