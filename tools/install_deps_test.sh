#!/usr/bin/env bash
# Checks tools/install-deps against stand-ins for dpkg-query, apt-get, sudo
# and id on a PATH that holds nothing else, so that no package is touched.
#   install_deps_test.sh [SCRIPT]
set -uo pipefail
script=$(realpath "${1:-$(dirname "$0")/install-deps}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fresh stub directory: $work/bin holds the stand-ins, $work/status the
# installed packages as "name status" lines, $work/log what was called.
make_stubs() {
  rm -rf "$work/bin" "$work/log"
  mkdir -p "$work/bin"
  : >"$work/log"
  : >"$work/status"
  ln -s "$(command -v env)" "$work/bin/env"
  cat >"$work/bin/dpkg-query" <<EOF
#!$BASH
name=\${!#}
while read -r n s; do
  if [ "\$n" = "\$name" ]; then printf '%s' "\$s"; exit 0; fi
done <"$work/status"
exit 1
EOF
  cat >"$work/bin/apt-get" <<EOF
#!$BASH
echo "apt-get DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$*" >>"$work/log"
EOF
  cat >"$work/bin/sudo" <<EOF
#!$BASH
echo "sudo" >>"$work/log"
exec "\$@"
EOF
  cat >"$work/bin/id" <<EOF
#!$BASH
echo "\${STUB_UID:-0}"
EOF
  chmod +x "$work/bin"/*
}

# Marks every package of `install-deps ARGS --list` installed but those named.
install_all_but() {
  local args=$1
  shift
  "$script" $args --list | while read -r p; do
    for skip in "$@"; do [ "$p" = "$skip" ] && continue 2; done
    echo "$p install ok installed"
  done >"$work/status"
}

run() {
  PATH="$work/bin" "$BASH" "$script" "$@" >"$work/out" 2>&1
  echo $?
}

expect_log() {
  local expected=$1 what=$2
  local got
  got=$(cat "$work/log")
  [ "$got" = "$expected" ] || fail "$what: calls were [$got], not [$expected]"
}

# Everything installed: a message and no apt-get at all, not even update.
make_stubs
install_all_but ""
[ "$(run)" = 0 ] || fail "all there: status"
grep -q "every package needed is installed" "$work/out" || fail "all there: message"
expect_log "" "all there"

# As root, two missing: one update, then an install of just those two.
make_stubs
install_all_but "" cmake faketime
[ "$(run)" = 0 ] || fail "root: status"
grep -q "installing cmake faketime" "$work/out" || fail "root: says what it installs"
expect_log "apt-get DEBIAN_FRONTEND=noninteractive update -qq
apt-get DEBIAN_FRONTEND=noninteractive install -y -qq cmake faketime" "root"

# A package removed with its configuration files left is missing.
make_stubs
install_all_but "" qpdf
echo "qpdf deinstall ok config-files" >>"$work/status"
run >/dev/null
grep -q "install -y -qq qpdf$" "$work/log" || fail "config-files only: not installed"

# --ci adds what only CI needs.
make_stubs
install_all_but ""
run --ci >/dev/null
grep -q "install -y -qq clang libclang-rt-dev libbenchmark-dev chromium chromium-driver python3-selenium$" "$work/log" ||
  fail "--ci: $(cat "$work/log")"

# --bench and --ci together add both lists.
make_stubs
install_all_but ""
run --ci --bench >/dev/null
grep -q "install -y -qq clang libclang-rt-dev libbenchmark-dev chromium chromium-driver python3-selenium strace valgrind time bc$" \
  "$work/log" || fail "--ci --bench: $(cat "$work/log")"

# Not root, with sudo: both apt-get calls go through sudo, and it says so.
make_stubs
install_all_but "" python3
[ "$(STUB_UID=1000 run)" = 0 ] || fail "sudo: status"
grep -q "through sudo" "$work/out" || fail "sudo: message"
expect_log "sudo
apt-get DEBIAN_FRONTEND=noninteractive update -qq
sudo
apt-get DEBIAN_FRONTEND=noninteractive install -y -qq python3" "sudo"

# Not root and no sudo: a clear refusal, nothing run.
make_stubs
rm "$work/bin/sudo"
install_all_but "" python3
[ "$(STUB_UID=1000 run)" = 1 ] || fail "no sudo: status"
grep -q "sudo is not available" "$work/out" || fail "no sudo: message"
grep -q "python3" "$work/out" || fail "no sudo: names the package"
expect_log "" "no sudo"

# Not Debian: what to install, status 1.
make_stubs
rm "$work/bin/dpkg-query" "$work/bin/apt-get"
[ "$(run)" = 1 ] || fail "not Debian: status"
grep -q "not a Debian or Ubuntu machine" "$work/out" || fail "not Debian: message"
grep -q "GoogleTest" "$work/out" || fail "not Debian: list"

# --help on standard output with status 0; a bad word gives status 2.
make_stubs
[ "$(PATH="$work/bin" "$BASH" "$script" --help 2>/dev/null | head -1)" = \
  "usage: tools/install-deps [--ci] [--bench] [--list]" ] || fail "--help"
[ "$(run --bogus)" = 2 ] || fail "bad word: status"
expect_log "" "--help and a bad word"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "install-deps: all cases passed"
