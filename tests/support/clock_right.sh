# Sourced by the test drivers. has_clock_right: whether this shell holds the right to set the
# clock, CAP_SYS_TIME (bit 25), in its effective set; a process that lacks it has nothing to
# drop.
has_clock_right() {
  (( 0x$(awk '/^CapEff:/ {print $2}' /proc/self/status) >> 25 & 1 ))
}
