#!/usr/bin/env bash
# Compiler launcher of the shared precompiled headers (zm_pch_donor):
#
#   CompilePch.sh <checkout root> [ccache] <compiler> <arguments>...
#
# Runs the command; when it writes a precompiled header (-o *.gch, or clang's *.pch), also writes <that file>.sum,
# which the compiler cache hashes in place of the header for every unit that uses it (pch_external_checksum, set by
# scripts/test). GCC writes different .gch bytes on every run, so units keyed by the .gch bytes came from the
# cache only in the checkout whose very .gch they were compiled with: never in a fresh clone. The sum names what
# the .gch is made of instead: the compiler, its arguments and the header's preprocessed text, with the
# checkout's paths made relative like the cache's base directory does. It is the same in every checkout that
# compiles the same header the same way, and changes when any of these changes.
set -euo pipefail
root=$1
shift

out=""
previous=""
for arg in "$@"; do
  [ "$previous" = -o ] && out=$arg
  previous=$arg
done
if [[ "$out" != *.gch && "$out" != *.pch ]]; then
  exec "$@"
fi

# A .gch never stands beside a sum that describes another one, even when this compile fails.
rm -f "$out.sum"
"$@"

command=("$@")
if [ "$(basename "${command[0]}")" = ccache ]; then
  command=("${command[@]:1}")
fi
compiler=${command[0]}
arguments=()
skip=0
for arg in "${command[@]:1}"; do
  if ((skip)); then
    skip=0
    continue
  fi
  case $arg in
    -o | -MF | -MT | -MQ) skip=1; continue ;;
    -MD | -MMD | -c) continue ;;
    # clang's order to write the header would override the -E below.
    -emit-pch) unset 'arguments[-1]'; continue ;;
  esac
  arg=${arg//"$root/"/}
  arg=${arg//"$root"/.}
  arguments+=("$arg")
done

no_directory=(-fno-working-directory)
if "$compiler" --version | grep -q clang; then no_directory=(); fi
{
  "$compiler" -v 2>&1
  printf '%s\n' "${arguments[@]}"
  # Preprocessed from the checkout's root with relative paths, so line markers name no checkout.
  # GCC's output names the working directory unless told not to; clang's never does, and it warns at the option.
  (cd "$root" && "$compiler" "${arguments[@]}" -E "${no_directory[@]}")
} | sha256sum > "$out.sum.tmp"
mv "$out.sum.tmp" "$out.sum"
