#!/bin/sh
# The manual page against the program: it renders without a warning in
# groff and mandoc, it documents in its ENVIRONMENT section every setting
# that `beckon --help` lists, and its header carries the version that
# `beckon --version` prints. Usage: man_page_test.sh PAGE BECKON
set -eu
page="$1"
beckon="$2"
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

out=$(groff -man -ww -z "$page" 2>&1) || fail "groff exited with $?"
[ -z "$out" ] || fail "groff warns: $out"
out=$(mandoc -T lint "$page" 2>&1) || fail "mandoc -T lint exited with $?: $out"
[ -z "$out" ] || fail "mandoc -T lint: $out"

# The page as a reader sees it, without overstriking; its ENVIRONMENT section.
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
environment=$(printf '%s\n' "$text" | sed -n '/^ENVIRONMENT$/,/^FILES$/p')
[ -n "$environment" ] || fail "no ENVIRONMENT section"

# --help's settings: the names before the description on each entry line
# ("  LINTEL_COM1..4, LINTEL_PORT_<HEX>  the caller's line ..."), with
# ranges and placeholders cut off (LINTEL_COM1, LINTEL_PORT_).
names=$("$beckon" --help | sed -n '/^Settings/,/^$/p' | grep '^  [^ ]' |
  sed -e 's/^  //' -e 's/  .*//' | tr ',' '\n' | sed -e 's/^ *//' -e 's/\.\..*//' -e 's/<.*//')
[ -n "$names" ] || fail "--help lists no settings"
for name in $names; do
  printf '%s\n' "$environment" | grep -q -- "$name" || fail "$name is not in the page's ENVIRONMENT"
done

version=$("$beckon" --version | sed -n 's/^beckon \([^ ]*\) .*/\1/p')
grep -q "^\.TH BECKON 1 [^ ]* \"beckon $version\"" "$page" ||
  fail "the page's .TH does not name beckon $version"

[ "$failed" -eq 0 ] && echo "PASS: manual page checked against $beckon ($(echo $names | wc -w) settings)"
exit "$failed"
