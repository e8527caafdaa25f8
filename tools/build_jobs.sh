# How many build and test jobs build.sh runs at once: JOBS when set (a whole
# number from 1), else one per core. Prints the number; with a JOBS that is
# no such number, says so on standard error and fails, before any work.
# Sourced by build.sh; kept apart so that its tests can run it alone.
build_jobs() {
  local jobs=${JOBS:-}
  if [ -z "$jobs" ]; then
    nproc
    return
  fi
  if ! [[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
    echo "JOBS must be a number of jobs from 1 to 9999, not '$jobs'." >&2
    return 1
  fi
  echo "$jobs"
}
