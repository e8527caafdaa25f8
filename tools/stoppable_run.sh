# A command that the script running it can stop, waiting for it to end:
# what the test run starts must be gone before the run deletes the folder it
# works in, and nothing may print after the prompt has come back.
# Sourced by the test run's scripts; the function must not run in a shell
# with job control (an interactive one).
#
#   stoppable_run COMMAND [ARG...]
#     runs COMMAND (a program or a shell function) in the background and
#     waits for it. When the shell gets INT or TERM meanwhile, COMMAND gets
#     TERM and is still waited for; the status is then 130 (INT) or 143
#     (TERM), else COMMAND's own. COMMAND must end, and wait for, what it
#     started when it gets TERM. The shell's own handlers of INT and TERM are
#     put back afterwards.
#
# A command started in the background of a script ignores INT (a Ctrl-C at
# the terminal reaches only the foreground), so stops are passed on as TERM.

stoppable_run() {
  local stoppable_saved stoppable_child='' stoppable_caught=0 stoppable_signals=0 stoppable_seen stoppable_status
  stoppable_saved=$(trap -p INT TERM)
  trap 'stoppable_caught=130; stoppable_signals=$((stoppable_signals + 1)); [ -z "$stoppable_child" ] || kill -TERM "$stoppable_child" 2>/dev/null || true' INT
  trap 'stoppable_caught=143; stoppable_signals=$((stoppable_signals + 1)); [ -z "$stoppable_child" ] || kill -TERM "$stoppable_child" 2>/dev/null || true' TERM
  "$@" &
  stoppable_child=$!
  # A stop that came before the child's number was known.
  [ "$stoppable_caught" = 0 ] || kill -TERM "$stoppable_child" 2>/dev/null || true
  # A trapped signal ends `wait` early; only a wait that no signal broke
  # saw the child end.
  while :; do
    stoppable_seen=$stoppable_signals
    stoppable_status=0
    wait "$stoppable_child" || stoppable_status=$?
    [ "$stoppable_seen" != "$stoppable_signals" ] || break
  done
  trap - INT TERM
  eval "$stoppable_saved"
  if [ "$stoppable_caught" != 0 ]; then
    return "$stoppable_caught"
  fi
  return "$stoppable_status"
}
