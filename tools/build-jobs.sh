#!/usr/bin/env bash
# Prints how many compilers to run at once: one per core, but no more than the free memory
# holds (about 1.5 GiB each for the heaviest files), since a machine with many cores and
# little memory would have its compilers killed.
jobs=$(nproc)
mem_kib=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null)
mem_jobs=$(( ${mem_kib:-0} / 1572864 ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
[ "$jobs" -gt "$mem_jobs" ] && jobs=$mem_jobs
echo "$jobs"
