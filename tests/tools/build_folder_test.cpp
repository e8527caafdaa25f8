// The folder `./build.sh` builds in, run by bash from the script it sources:
// BUILD_DIR when set, else build-sanitize when TAVLIN_SANITIZE is what CMake
// takes as true and build otherwise. CMake itself judges each value too, so
// that the folder always matches the build CMake makes in it.
#include "child_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string script = TAVLIN_SOURCE_DIR "/tools/build_folder.sh";

// The status and output of `arguments`, with TAVLIN_SANITIZE set to `value`
// (null: unset) and BUILD_DIR to `build_dir` (null: unset).
std::string output_of(std::vector<std::string> arguments, const char* value, const char* build_dir = nullptr)
{
  temp_dir dir;
  child_process_options options;
  options.arguments = std::move(arguments);
  if (value)
    options.set_environment["TAVLIN_SANITIZE"] = value;
  else
    options.unset_environment.push_back("TAVLIN_SANITIZE");
  if (build_dir)
    options.set_environment["BUILD_DIR"] = build_dir;
  else
    options.unset_environment.push_back("BUILD_DIR");
  options.working_directory = dir.path();
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  child_process child(options);
  int status = -1;
  EXPECT_TRUE(child.wait(&status));
  return std::to_string(status) + " " + read_file(dir.file("out")) + read_file(dir.file("err"));
}

std::string folder_for(const char* value, const char* build_dir = nullptr)
{
  return output_of({"/bin/bash", "-c", "set -euo pipefail; source \"$0\" && build_folder", script}, value, build_dir);
}

// What CMake's if() makes of TAVLIN_SANITIZE, as its option() sees it.
std::string cmake_reading(const char* value)
{
  return output_of({"/bin/sh", "-c",
                    "printf '%s\\n' 'if(DEFINED ENV{TAVLIN_SANITIZE})' "
                    "'set(TAVLIN_SANITIZE \"$ENV{TAVLIN_SANITIZE}\")' 'endif()' "
                    "'if(TAVLIN_SANITIZE)' 'message(\"true\")' 'else()' 'message(\"false\")' 'endif()' >judge.cmake && "
                    "cmake -P judge.cmake"},
                   value);
}

struct sanitize_case {
  const char* value;  // null: unset
  bool sanitize;
};

const sanitize_case sanitize_cases[] = {
    {nullptr, false}, {"", false},       {"OFF", false},   {"off", false},   {"0", false},
    {"NO", false},    {"n", false},      {"False", false}, {"IGNORE", false}, {"ignore", false},
    {"NOTFOUND", false}, {"X-NOTFOUND", false}, {"x-NOTFOUND", false}, {"-NOTFOUND", false},
    {"ON", true},     {"on", true},      {"On", true},     {"1", true},      {"YES", true},
    {"yes", true},    {"TRUE", true},    {"true", true},   {"Y", true},      {"y", true},
    {"2", true},      {"-1", true},      {"0.5", true},    {"00", true},
    // NOTFOUND, alone or as the end, counts in upper case only.
    {"notfound", true}, {"NotFound", true}, {"x-notfound", true}, {"X-notfound", true},
    {"x-NotFound", true}, {"-notfound", true},
};

TEST(BuildFolder, TheSanitizerBuildHasAFolderOfItsOwnWhateverTrueCMakeReads)
{
  for (const sanitize_case& c : sanitize_cases) {
    SCOPED_TRACE(c.value ? std::string("TAVLIN_SANITIZE='") + c.value + "'" : std::string("TAVLIN_SANITIZE unset"));
    EXPECT_EQ(c.sanitize ? "0 build-sanitize\n" : "0 build\n", folder_for(c.value));
    EXPECT_EQ(c.sanitize ? "0 true\n" : "0 false\n", cmake_reading(c.value));
  }
}

TEST(BuildFolder, BuildDirNamesEitherBuildsFolder)
{
  EXPECT_EQ("0 build-asan\n", folder_for("on", "build-asan"));
  EXPECT_EQ("0 mine\n", folder_for("0", "mine"));
}

}  // namespace
