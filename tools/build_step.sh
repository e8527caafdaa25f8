# How build.sh and fuzz/smoke.sh run a step of the build (cmake configuring
# or building): a stop of the script ends the whole step, cmake, make and the
# compilers, and the script returns only once none of them runs any more.
# cmake --build ended alone by a TERM leaves make and the compilers going on
# their own, printing build lines after the prompt, and a second build then
# runs two makes in one folder.
# Sourced by build.sh and fuzz/smoke.sh; kept apart so that its tests can run
# it alone.
#
#   build_step COMMAND [ARG...]
#     runs COMMAND in a session of its own (so in a process group of its
#     own, which takes in everything it starts), guarded (see
#     stoppable_run.sh): a stop (HUP, INT, QUIT or TERM to this shell, or to
#     its whole process group, as a Ctrl-C from its terminal) gives the whole
#     group TERM, and the step is over once no process of the group runs
#     any more (KILL for those still there 10 s after the TERM). The status
#     is then 128 + the stop's number, else COMMAND's.
#   relayed_build_step RELAY COMMAND [ARG...]
#     build_step COMMAND [ARG...], through RELAY (the built
#     tools/output_relay) when standard output is a pipe and RELAY is not
#     empty: a reader of the build's output that quits then ends the build
#     without make's lines about each step it cut short.
#
# Being a session of its own, the step has no controlling terminal: it can
# neither be stopped for writing to the terminal from outside the terminal's
# foreground group, nor get the terminal's signals itself; this shell passes
# them on.

source "$(dirname "${BASH_SOURCE[0]}")/stoppable_run.sh"

# How long the step's processes have to end on TERM before they get KILL, in
# ticks of build_step_tick seconds.
build_step_kill_ticks=200
build_step_tick=0.05

build_step() {
  stop_guarded build_step_guarded "$@"
}

build_step_guarded() {
  local leader status=0
  setsid "$@" &
  leader=$!
  # The group exists once the leader has made its session: a stop before
  # that reaches the leader alone, which has started nothing yet.
  stop_started "$leader"
  stop_started "-$leader"
  stop_wait "$leader" || status=$?
  unset "stop_targets[-$leader]"
  if stop_requested; then
    build_step_group_ended "$leader"
  fi
  return "$status"
}

# Until no process of GROUP runs any more: those that make or cmake started
# may outlive them. Ended ones that only wait to be reaped do not count: the
# system's first process reaps them, or may never, in a container. A look
# through /proc sees the processes there as it began: one started meanwhile
# by a process that then ended escapes it. So the group is over once the
# system finds no process of it at all, or two looks a tick apart found none
# of it running.
build_step_group_ended() {
  local group=$1 ticks=0 looks_without=0
  # Also what the leader started after the stop's TERM to the group was
  # tried, before the group existed.
  kill -TERM -- "-$group" 2>/dev/null || return 0
  while kill -0 -- "-$group" 2>/dev/null; do
    if build_step_group_runs "$group"; then
      looks_without=0
    else
      looks_without=$((looks_without + 1))
      [ "$looks_without" != 2 ] || return 0
    fi
    ticks=$((ticks + 1))
    if [ "$ticks" = "$build_step_kill_ticks" ]; then
      kill -KILL -- "-$group" 2>/dev/null || true
    fi
    sleep "$build_step_tick"
  done
}

# Whether a process of GROUP has not ended.
build_step_group_runs() {
  local stat_file stat state pgrp
  for stat_file in /proc/[0-9]*/stat; do
    { read -r stat <"$stat_file"; } 2>/dev/null || continue
    # The name, in parentheses, may hold anything; the fields after it
    # start with the state, the parent and the group.
    stat=${stat##*) }
    state=${stat%% *}
    pgrp=${stat#* }
    pgrp=${pgrp#* }
    pgrp=${pgrp%% *}
    if [ "$pgrp" = "$1" ] && [ "$state" != Z ]; then
      return 0
    fi
  done
  return 1
}

relayed_build_step() {
  local relay=$1
  shift
  if [ -n "$relay" ] && [ -p /dev/stdout ]; then
    build_step "$relay" "$@"
  else
    build_step "$@"
  fi
}
