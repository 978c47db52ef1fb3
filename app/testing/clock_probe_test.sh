#!/usr/bin/env bash
# clock_probe_test.sh linux|wine PROBE...: runs clock_probe (PROBE... is the command that
# starts it) without the right to set the clock and with every clock call made to fail and
# recorded by strace, and checks which instant each write would have set. Under Wine, which
# refuses a write more than half a second from its clock, the instant shows in Wine's own
# report of the refusal (the difference from its clock). Natively the test runs in a network
# namespace with loopback alone; under Wine, whose prefix the other tests share, where it is.
set -uo pipefail
support=$(cd "$(dirname "$0")/../../tests/support" && pwd)
. "$support/clock_right.sh"
kind=$1
[ "$kind" != linux ] || [ -n "${KESTRIVAL_ISOLATED:-}" ] || exec "$support/isolated" "$0" "$@"
shift
probe=("$@")
log=$(mktemp)
err=$(mktemp)
trap 'rm -f "$log" "$err"' EXIT
failures=0

# without_right COMMAND...: runs COMMAND without CAP_SYS_TIME.
without_right() {
  if has_clock_right; then
    capsh --drop=cap_sys_time -- -c 'exec "$@"' guard "$@"
  else
    "$@"
  fi
}

# run ZONE ARGS...: the probe's output; the clock calls it made are left in $log, and what
# it wrote to its standard error (Wine's error reports of the clock among it) in $err. A
# probe that hangs is killed with strace, its whole process group at once.
run() {
  local zone=$1
  shift
  TZ=$zone WINEDEBUG=-all,err+sync without_right timeout -s KILL 120 \
    "$support/guarded" -o "$log" "${probe[@]}" "$@" 2>"$err"
}

# checked_run ZONE ARGS...: run, and fail the whole test at once should a clock call have
# gone unblocked. Leaves the output in $output and the calls in $calls.
checked_run() {
  if ! output=$(run "$@" | tr -d '\r'); then
    echo "FAIL TZ=$1 ${*:2}: the guarded run failed" >&2
    failures=$((failures + 1))
    return 1
  fi
  calls=$(grep -E 'clock_settime|settimeofday|clock_adjtime|adjtimex' "$log" || true)
  if grep -qvE '= -1 EPERM .*\(INJECTED\)$' <<<"${calls:-= -1 EPERM (INJECTED)}"; then
    echo "FAIL TZ=$1 ${*:2}: a clock call was not blocked: $calls" >&2
    exit 1
  fi
}

# expect ZONE MODE ARG SECONDS: the clock was to be set to SECONDS since 1970 (none: not at
# all). Wine refuses every write far from its clock itself, so the instant shows only on
# Linux here.
expect() {
  checked_run "$1" "$2" "$3" || return
  local wanted=""
  [ "$4" != none ] && [ "$kind" = linux ] &&
    wanted="clock_settime(CLOCK_REALTIME, {tv_sec=$4, tv_nsec=0})"
  if [ "$output" != refused ] || { [ -n "$wanted" ] && ! grep -qF "$wanted" <<<"$calls"; } ||
     { [ -z "$wanted" ] && [ -n "$calls" ]; }; then
    echo "FAIL TZ=$1 $2 $3: printed '$output', clock calls: ${calls:-none}, wanted ${wanted:-none}" >&2
    failures=$((failures + 1))
  fi
}

# expect_wine_instant ZONE SECONDS: an instant SECONDS from the current second reaches Wine's
# clock as that instant, whatever the zone: Wine reports the refused write's difference from
# its clock, which is SECONDS less the part of the second gone by (and the moment the call
# took). Local fields handed over as UTC, or UTC fields as local, would be off by the zone.
expect_wine_instant() {
  checked_run "$1" instant-from-now "$2" || return
  local difference
  difference=$(grep -oE 'NtSetSystemTime not allowed: difference -?[0-9]+ ms' "$err" |
    grep -oE -- '-?[0-9]+' | head -n 1)
  if [ "$output" != refused ] || [ -z "$difference" ] ||
     (( difference > $2 * 1000 || difference < ($2 - 10) * 1000 )); then
    echo "FAIL TZ=$1 instant-from-now $2: printed '$output', Wine's difference '${difference:-none}' ms" >&2
    failures=$((failures + 1))
  fi
}

# expect_adjustment MODE ARG OUTPUT: the slew or rate call printed OUTPUT. Linux's calls go to
# the kernel's clock_adjtime, each made to fail; Wine takes them and changes nothing: a rate
# set there reads back as none, which is how the loop finds that the clock will not follow.
expect_adjustment() {
  checked_run UTC0 "$1" "$2" || return
  if [ "$output" != "$3" ] || { [ "$kind" = linux ] && ! grep -q clock_adjtime <<<"$calls"; }; then
    echo "FAIL $1 $2: printed '$output', wanted '$3'; clock calls: ${calls:-none}" >&2
    failures=$((failures + 1))
  fi
}

expect CST-8 local 45306.833333333336 1705320000  # 2024-01-15 20:00 at UTC+8
expect UTC0 local nan none                        # no date at all
if [ "$kind" = linux ]; then
  expect America/New_York local 45474.5 1719849600  # 2024-07-01 12:00 EDT
  expect UTC0 local 45306.50000694444 1705320001    # 12:00:00.6 rounds up
  expect UTC0 local 1e7 253402214400                # limited to 9999-12-31 00:00
  # An instant is written as it is in every zone, in a daylight-saving fold too: the second
  # 01:30 of New York's 2031-11-02 and the first 02:30 of Berlin's 2031-10-26.
  expect America/New_York instant 1951367400 1951367400
  expect Europe/Berlin instant 1950741000 1950741000
  expect Asia/Shanghai instant 1926244800 1926244800
  expect_adjustment slew 1500 refused
  expect_adjustment rate 12.5 "set - read -"
else
  for zone in UTC0 America/New_York Europe/Berlin Asia/Shanghai; do
    expect_wine_instant "$zone" 3600
    expect_wine_instant "$zone" -7200
  done
  # Two units of the adjustment (6.4 ppm each at Wine's 156,250 increment) are the nearest
  # to 12.5 ppm.
  expect_adjustment slew 1500 set
  expect_adjustment rate 12.5 "set 12.800000 read 0.000000"
fi
[ "$failures" -eq 0 ] && echo "all clock writes as expected"
[ "$failures" -eq 0 ]
