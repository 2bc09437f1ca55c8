#!/bin/sh
# `cmake --install` into a temporary prefix, checked file by file: the
# program (which runs and reports the project's version), the manual page,
# the documentation and every example file unchanged and readable, and
# nothing else. Usage: install_tree_test.sh BUILD SOURCE VERSION
set -eu
build="$1"
source="$2"
version="$3"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

doc=share/doc/beckon
expected=$(mktemp)
trap 'rm -rf "$prefix" "$expected"' EXIT
{
  echo bin/beckon
  echo share/man/man1/beckon.1
  for f in README.md LICENSE CHANGELOG.md docs/plea-screen.png; do echo "$doc/$f"; done
  (cd "$source" && find examples -type f) | sed "s|^|$doc/|"
} | sort >"$expected"
actual=$( (cd "$prefix" && find . -type f) | sed 's|^\./||' | sort)
if [ "$actual" != "$(cat "$expected")" ]; then
  fail "installed files differ from the expected tree:"
  printf '%s\n' "$actual" | diff "$expected" - || true
fi

[ -x "$prefix/bin/beckon" ] || fail "bin/beckon is not executable"
"$prefix/bin/beckon" --version | grep -q "^beckon $version " || fail "bin/beckon --version is not $version"
cmp -s "$source/docs/beckon.1" "$prefix/share/man/man1/beckon.1" || fail "the manual page differs"
for f in README.md LICENSE CHANGELOG.md; do
  cmp -s "$source/$f" "$prefix/$doc/$f" || fail "$doc/$f differs"
done
for f in $(cd "$source" && find examples -type f); do
  installed="$prefix/$doc/$f"
  [ -f "$installed" ] || continue
  cmp -s "$source/$f" "$installed" || fail "$doc/$f differs from the source"
  mode=$(stat -c %a "$installed")
  [ "$mode" = 644 ] || fail "$doc/$f has mode $mode, not 644"
done
grep -q "MIT License" "$prefix/$doc/LICENSE" || fail "LICENSE is not the MIT licence"

[ "$failed" -eq 0 ] && echo "PASS: $(printf '%s\n' "$actual" | wc -l) files installed as expected"
exit "$failed"
