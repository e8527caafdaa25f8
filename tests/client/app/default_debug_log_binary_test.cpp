// Starts the built client with its debug log's default name
// ("tavlin_log.txt") as another name (a hard link) of one of its own files.
// The log starts as a new file of its own there; the client's file keeps
// its bytes, and the client does not take it at quit for one the user
// changed.
#include "child_process.h"
#include "start_folders.h"
#include "temp_dir.h"
#include "text_occurrences.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// After GoogleTest: the X headers this pulls in define macros (None, Bool)
// that clash with GoogleTest's own names.
#include "tavlin_program_window.h"

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A switch of 2 keeps only its lowest bit: the load logs the repair, so
// the run writes to its log whatever else it does.
const char settings_text[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<system_config_list>\n"
    "  <uuid>DFLT0123456789abcdef0123456789</uuid>\n"
    "  <system_audio_enable>2</system_audio_enable>\n"
    "</system_config_list>\n\n";
const char logged_line[] = "Repairing configured system_audio_enable '2'";

struct own_file_case {
  const char* own;  // in the configuration directory
  const char* kind;
};

const own_file_case own_file_cases[] = {
    {"yorvane.cfg", "one of the client's own settings files"},
    {"char_configs/Arlen.cfg", "one of the client's own settings files"},
    {"soundpack/update_manifest.lst", "one of the sound pack's lists"},
};

bool same_file(const std::string& a, const std::string& b)
{
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

TEST(DefaultDebugLog, AHardLinkToOneOfTheClientsFilesAtItsNameGivesWayToALogOfItsOwn)
{
  for (const own_file_case& c : own_file_cases) {
    SCOPED_TRACE(c.own);
    start_folders f(0700);
    ASSERT_TRUE(f.ok());
    const std::string config = f.hidden();
    for (const char* folder : {"char_configs", "soundpack"})
      fs::create_directories(config + "/" + folder);
    const std::string settings = config + "/yorvane.cfg";
    const std::string character = config + "/char_configs/Arlen.cfg";
    const std::string manifest = config + "/soundpack/update_manifest.lst";
    ASSERT_TRUE(write_file(settings, settings_text));
    ASSERT_TRUE(write_file(character, "<?xml version=\"1.0\"?>\n<single_config>\n<name>Arlen</name>\n"
                                      "</single_config>\n"));
    ASSERT_TRUE(write_file(manifest, "sounds/bell.ogg 1234 0123456789abcdef\n"));
    const std::string log = config + "/tavlin_log.txt";
    const std::string own = config + "/" + c.own;
    ASSERT_EQ(0, link(own.c_str(), log.c_str()));
    const std::string character_before = read_file(character), manifest_before = read_file(manifest);

    child_process_options options = tavlin_program_options(f.home, f.work);
    options.stdout_path = f.dir.file("stdout.txt");
    options.stderr_path = f.dir.file("stderr.txt");
    child_process tavlin(options);
    ASSERT_TRUE(tavlin.started());
    EXPECT_EQ(128 + SIGTERM, signal_main_window_and_wait(tavlin, {SIGTERM}));

    const std::string said = read_file(f.dir.file("stderr.txt"));
    const std::string notice = "The debug log '" + log + "' was " + c.kind +
                               " under another name; that file is left as it was, and the log starts as a new "
                               "file of its own.\n";
    EXPECT_EQ(1, occurrences(said, notice)) << said;
    EXPECT_EQ(std::string::npos, said.find("changed outside the client")) << said;
    // The log was written, to a file of its own, and says why it is new.
    EXPECT_FALSE(same_file(log, own));
    const std::string logged = read_file(log);
    EXPECT_EQ(0u, logged.find(notice)) << logged;
    EXPECT_NE(std::string::npos, logged.find(logged_line)) << logged;
    // The files the client keeps: none kept aside as changed by the user,
    // the ones the quit does not save byte for byte as they were, and the
    // settings saved as the client has them, without the log's lines.
    for (const auto& entry : fs::recursive_directory_iterator(config))
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".bad")) << entry.path();
    EXPECT_EQ(character_before, read_file(character));
    EXPECT_EQ(manifest_before, read_file(manifest));
    const std::string saved = read_file(settings);
    EXPECT_NE(std::string::npos, saved.find("<uuid>DFLT0123456789abcdef0123456789</uuid>")) << saved;
    EXPECT_EQ(std::string::npos, saved.find(logged_line)) << saved;
  }
}

}  // namespace
