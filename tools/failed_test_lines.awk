# The lines of a test program's log (GoogleTest's output mixed with whatever
# the program logged) that say what failed: for each test that failed, its
# "[ RUN ]" line, each assertion (from its "file:line: Failure" line up to
# the next "[" line, at most 60 lines), and its "[  FAILED  ]" line. A test
# the program never finished (a crash, a time-out) shows its "[ RUN ]" line
# and its last 30 lines. A log in which no test failed (a program that failed
# before or after its tests, or is no GoogleTest program) shows its last 30
# lines.
#   awk -f tools/failed_test_lines.awk LOG

function keep_tail(line) {
  tail[tail_count % 30] = line
  tail_count++
}

function print_tail(   i, start) {
  start = tail_count > 30 ? tail_count - 30 : 0
  for (i = start; i < tail_count; i++)
    print tail[i % 30]
}

/^\[ RUN      \] / {
  in_test = 1
  test_name = substr($0, 14)
  run_line = $0
  failure_count = 0
  in_failure = 0
  tail_count = 0
  all_count = 0
  next
}

{ all[all_count % 30] = $0; all_count++ }

in_test && (/^\[       OK \] / || /^\[  SKIPPED \] /) {
  in_test = 0
  next
}

# Inside a test, the one "[  FAILED  ]" line is its own (the list of the
# failed tests comes after the last one).
in_test && /^\[  FAILED  \] / {
  print run_line
  for (i = 0; i < failure_count; i++)
    print failure[i]
  print
  in_test = 0
  shown = 1
  next
}

in_test {
  keep_tail($0)
  if (/:[0-9]+: Failure$/) {
    in_failure = 1
    failure_lines = 0
  } else if (/^\[/) {
    in_failure = 0
  }
  if (in_failure && failure_lines < 60) {
    failure[failure_count++] = $0
    failure_lines++
  }
}

END {
  if (in_test) {
    print run_line
    print_tail()
    print "(the program ended inside " test_name ")"
  } else if (!shown) {
    start = all_count > 30 ? all_count - 30 : 0
    for (i = start; i < all_count; i++)
      print all[i % 30]
  }
}
