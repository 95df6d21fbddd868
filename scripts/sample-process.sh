# Sourced by the measuring scripts (scripts/measure*.sh).
#
# sample_process PID SECONDS [FRAMES_COMMAND]: samples the process's CPU time
# and resident memory every quarter second for SECONDS and prints
# "cpu_s_per_s peak_mb frames_per_s". Frames are what FRAMES_COMMAND counts
# (its output before and after the window), else 30: a video's rate.
sample_process() {
  local pid=$1 seconds=$2 frames=${3:-} start end peak=0 rss t0 t1 f0=0 f1=0
  local ticks
  ticks=$(getconf CLK_TCK)
  cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  [ -n "$frames" ] && f0=$($frames)
  start=$(cpu)
  t0=$(date +%s.%N)
  for _ in $(seq $((seconds * 4))); do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.25
  done
  end=$(cpu)
  t1=$(date +%s.%N)
  [ -n "$frames" ] && f1=$($frames)
  echo "$end $start $ticks $t1 $t0 $peak $f1 $f0 ${frames:+1}" |
    awk '{ fps = $9 ? ($7 - $8) / ($4 - $5) : 30; printf "%.3f %.1f %.1f\n", ($1 - $2) / $3 / ($4 - $5), $6 / 1024, fps }'
}
