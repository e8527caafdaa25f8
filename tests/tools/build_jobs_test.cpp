// The number of jobs `./build.sh` builds and tests with, run by bash from
// the script it sources: JOBS when it is a number of jobs, every core when
// it is unset or empty, and a refusal before any work otherwise.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <string>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/build_jobs.sh";

struct outcome {
  int status;
  std::string out;
  std::string err;
};

// The function's status and output with JOBS set to `jobs` (null: unset).
outcome jobs_for(const char* jobs)
{
  temp_dir dir;
  child_process_options options;
  options.arguments = {"/bin/bash", "-c", "source \"$0\" && build_jobs", script};
  if (jobs)
    options.set_environment["JOBS"] = jobs;
  else
    options.unset_environment = {"JOBS"};
  // nproc's own overrides: the test counts the cores this process may use.
  options.unset_environment.push_back("OMP_NUM_THREADS");
  options.unset_environment.push_back("OMP_THREAD_LIMIT");
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  child_process bash(options);
  outcome result{-1, "", ""};
  bash.wait(&result.status);
  result.out = read_file(dir.file("out"));
  result.err = read_file(dir.file("err"));
  return result;
}

TEST(BuildJobs, JobsFromTheVariableOrEveryCore)
{
  cpu_set_t usable;
  ASSERT_EQ(0, sched_getaffinity(0, sizeof usable, &usable));
  const std::string cores = std::to_string(CPU_COUNT(&usable)) + "\n";
  const struct {
    const char* jobs;  // null: unset
    std::string printed;
  } cases[] = {
      {nullptr, cores}, {"", cores}, {"1", "1\n"}, {"3", "3\n"}, {"16", "16\n"}, {"9999", "9999\n"},
  };
  for (const auto& c : cases) {
    const outcome o = jobs_for(c.jobs);
    EXPECT_EQ(0, o.status) << (c.jobs ? c.jobs : "(unset)");
    EXPECT_EQ(c.printed, o.out) << (c.jobs ? c.jobs : "(unset)");
    EXPECT_EQ("", o.err) << (c.jobs ? c.jobs : "(unset)");
  }
}

TEST(BuildJobs, OtherValuesAreRefusedWithTheReason)
{
  for (const char* jobs : {"0", "-2", "two", "3 ", "2;rm", "10000", "07"}) {
    const outcome o = jobs_for(jobs);
    EXPECT_NE(0, o.status) << jobs;
    EXPECT_EQ("", o.out) << jobs;
    EXPECT_EQ(std::string("JOBS must be a number of jobs from 1 to 9999, not '") + jobs + "'.\n", o.err) << jobs;
  }
}

}  // namespace
