# How the test run's scripts are stopped: what the run starts must be gone
# before the run deletes the folder it works in, and nothing may print after
# the prompt has come back. A stop is any of HUP (the terminal closed), INT
# (Ctrl-C), QUIT (Ctrl-\) and TERM, and a write of the guarded shell that
# nobody reads any more (PIPE: a `| head` that has quit): a run whose output
# is lost has nothing left to do.
# Sourced by the test run's scripts; the functions must not run in a shell
# with job control (an interactive one).
#
#   stop_guarded FUNCTION [ARG...]
#     runs FUNCTION in this shell with the stops caught: a stop only notes
#     itself, and ends with TERM every process FUNCTION started with
#     stop_started and has not yet waited for with stop_wait. The status is
#     then 128 + the first stop's number (129 HUP, 130 INT, 131 QUIT, 141
#     PIPE, 143 TERM), else FUNCTION's own. The shell's own handlers of the
#     stops are put back afterwards, and a stop that it ignores stays
#     ignored. Inside a guard of the same shell it only runs FUNCTION, under
#     the outer guard.
#   stop_started PID
#     (in a guard) PID, a child of this shell, gets TERM at a stop; at once
#     when a stop came before its number was known.
#   stop_wait PID
#     (in a guard) PID's status, once it has ended: a caught stop does not
#     end the wait.
#   stop_requested
#     (in a guard) whether a stop came.
#   stop_output_lost
#     (in a guard) a stop for a write that failed because nobody reads the
#     output any more: where this shell ignores PIPE, such a write only
#     fails.
#   stoppable_run COMMAND [ARG...]
#     runs COMMAND (a program or a shell function) in the background, guarded,
#     and waits for it. COMMAND must end, and wait for, what it started when
#     it gets TERM.
#
# A command started in the background of a script ignores INT and QUIT (only
# the foreground gets them from the terminal), and a script cannot catch a
# signal that it was started ignoring, so stops are passed on as TERM.

declare -gA stop_numbers=([HUP]=1 [INT]=2 [QUIT]=3 [PIPE]=13 [TERM]=15)

stop_guarded() {
  if [ "${stop_guard_shell:-}" = "$BASHPID" ]; then
    local stop_inner_status=0
    "$@" || stop_inner_status=$?
    return "$stop_inner_status"
  fi
  # Subshells see these variables too, but not the handlers: the guard is
  # this shell's only.
  local stop_guard_shell=$BASHPID stop_saved stop_caught=0 stop_signals=0 stop_status=0 stop_trapped=()
  local -A stop_targets=()
  stop_saved=$(trap -p HUP INT QUIT PIPE TERM)
  local stop_signal_name
  for stop_signal_name in HUP INT QUIT PIPE TERM; do
    # A stop this shell ignores (INT and QUIT in a command started in the
    # background of a script) is left alone: bash cannot trap a signal it
    # was started ignoring, and `trap -` would end the ignoring, after which
    # a Ctrl-C would end the shell in its next `wait -n` without a word,
    # leaving what it started to run on.
    case $'\n'"$stop_saved"$'\n' in
      *$'\n'"trap -- '' SIG$stop_signal_name"$'\n'*) continue ;;
    esac
    stop_trapped+=("$stop_signal_name")
    # shellcheck disable=SC2064
    trap "stop_caught_now $((128 + stop_numbers[$stop_signal_name]))" "$stop_signal_name"
  done
  "$@" || stop_status=$?
  ((${#stop_trapped[@]} == 0)) || trap - "${stop_trapped[@]}"
  eval "$stop_saved"
  if [ "$stop_caught" != 0 ]; then
    return "$stop_caught"
  fi
  return "$stop_status"
}

# The handler of the stops: STATUS.
stop_caught_now() {
  [ "$stop_caught" != 0 ] || stop_caught=$1
  stop_signals=$((stop_signals + 1))
  if ((${#stop_targets[@]})); then
    kill -TERM "${!stop_targets[@]}" 2>/dev/null || true
  fi
}

stop_started() {
  stop_targets[$1]=1
  [ "$stop_caught" = 0 ] || kill -TERM "$1" 2>/dev/null || true
}

stop_wait() {
  local seen status
  # A caught signal ends `wait` early, and bash may end the next `wait` at
  # once too, for a signal that came between the two and whose handler has
  # already run: the process has ended only when no new signal came and it is
  # no longer this shell's child.
  while :; do
    seen=$stop_signals
    status=0
    wait "$1" || status=$?
    if [ "$seen" = "$stop_signals" ] && ! stop_is_child "$1"; then
      break
    fi
  done
  unset "stop_targets[$1]"
  return "$status"
}

# Whether PID is a process (a zombie too) whose parent is this shell.
stop_is_child() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  # The name, in parentheses, may hold anything; the fields after it start
  # with the state and the parent.
  stat=${stat##*) }
  [ "${stat#* }" != "$stat" ] || return 1
  stat=${stat#* }
  [ "${stat%% *}" = "$BASHPID" ]
}

stop_requested() {
  [ "$stop_caught" != 0 ]
}

stop_output_lost() {
  stop_caught_now $((128 + stop_numbers[PIPE]))
}

stoppable_run() {
  stop_guarded stoppable_run_guarded "$@"
}

stoppable_run_guarded() {
  local pid
  "$@" &
  pid=$!
  stop_started "$pid"
  stop_wait "$pid"
}
