#!/bin/sh
# `cmake --install` into a temporary prefix, checked file by file: the
# program (which runs and reports the project's version), the manual page,
# the documentation (the sysop's manual as README) and every example file
# unchanged and readable, the toolkit's libraries, its CMake package and
# lintel.pc, its public headers unchanged and free of macros and of
# namespaces other than lintel, and nothing else.
# Usage: install_tree_test.sh BUILD SOURCE VERSION [BUILD_TYPE].
set -eu
build="$1"
source="$2"
version="$3"
config=$(printf '%s' "${4:-noconfig}" | tr '[:upper:]' '[:lower:]')
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

# The public headers: the umbrella and the fakes, and every header they
# reach through their includes, each at its path in the tree.
public_headers() {
  todo="lintel/lintel.h $(cd "$source" && echo platform/fakes/*.h)"
  seen=" "
  # shellcheck disable=SC2086
  while set -- $todo && [ $# -gt 0 ]; do
    header=$1
    shift
    todo="$*"
    case "$seen" in *" $header "*) continue ;; esac
    seen="$seen$header "
    todo="$todo $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$source/$header")"
  done
  printf '%s\n' $seen
}
headers=$(public_headers)

doc=share/doc/beckon
expected=$(mktemp)
trap 'rm -rf "$prefix" "$expected"' EXIT
{
  echo bin/beckon
  echo share/man/man1/beckon.1
  for f in README LICENSE CHANGELOG.md docs/toolkit.md; do echo "$doc/$f"; done
  (cd "$source" && find examples -type f) | sed "s|^|$doc/|"
  for lib in os line keys console base screen dropfile door; do echo "lib/liblintel_$lib.a"; done
  echo lib/liblintel.a
  for f in LintelConfig LintelConfigVersion LintelTargets "LintelTargets-$config"; do
    echo "lib/cmake/Lintel/$f.cmake"
  done
  echo lib/pkgconfig/lintel.pc
  printf '%s\n' $headers | sed 's|^lintel/||; s|^|include/lintel/|'
} | sort >"$expected"
actual=$( (cd "$prefix" && find . -type f) | sed 's|^\./||' | sort)
if [ "$actual" != "$(cat "$expected")" ]; then
  fail "installed files differ from the expected tree:"
  printf '%s\n' "$actual" | diff "$expected" - || true
fi

[ -x "$prefix/bin/beckon" ] || fail "bin/beckon is not executable"
"$prefix/bin/beckon" --version | grep -q "^beckon $version " || fail "bin/beckon --version is not $version"
cmp -s "$source/docs/beckon.1" "$prefix/share/man/man1/beckon.1" || fail "the manual page differs"
for f in LICENSE CHANGELOG.md; do
  cmp -s "$source/$f" "$prefix/$doc/$f" || fail "$doc/$f differs"
done
cmp -s "$source/docs/sysop-manual.md" "$prefix/$doc/README" || fail "$doc/README is not the sysop's manual"
for f in $(cd "$source" && find examples -type f); do
  installed="$prefix/$doc/$f"
  [ -f "$installed" ] || continue
  cmp -s "$source/$f" "$installed" || fail "$doc/$f differs from the source"
  mode=$(stat -c %a "$installed")
  [ "$mode" = 644 ] || fail "$doc/$f has mode $mode, not 644"
done
grep -q "MIT License" "$prefix/$doc/LICENSE" || fail "LICENSE is not the MIT licence"
for header in $headers; do
  installed="$prefix/include/lintel/${header#lintel/}"
  [ -f "$installed" ] || continue
  cmp -s "$source/$header" "$installed" || fail "include/lintel/${header#lintel/} differs from $header"
  # A door's own code shares the headers' scope: they bring no macros and
  # nothing outside namespace lintel.
  grep -qE '^[[:space:]]*#[[:space:]]*(define|undef|if)' "$installed" &&
    fail "include/lintel/${header#lintel/} defines or tests a macro"
  grep -E '^[[:space:]]*namespace[[:space:]]' "$installed" | grep -qvE 'namespace lintel(::[a-z]+)? \{' &&
    fail "include/lintel/${header#lintel/} opens a namespace other than lintel"
done
grep -qx "prefix=$prefix" "$prefix/lib/pkgconfig/lintel.pc" || fail "lintel.pc does not name the prefix $prefix"
grep -qx "Version: $version" "$prefix/lib/pkgconfig/lintel.pc" || fail "lintel.pc is not version $version"

[ "$failed" -eq 0 ] && echo "PASS: $(printf '%s\n' "$actual" | wc -l) files installed as expected"
exit "$failed"
