// A font face outside ASCII that this machine has, named in the settings as
// a person writes it in the ISO-8859-1 file ("Z&#233;bra Mono") and as the
// client writes it (its UTF-8 bytes, "Z&#195;&#169;bra Mono"). No such face
// is installed, so the test runs again in a child of this program whose
// fontconfig holds one: a copy of an installed font that fontconfig renames
// "Zébra Mono" as it scans it. The fonts a process can draw with are fixed
// when it first asks for one, hence the child.
#include "child_process.h"
#include "config_files_directory.h"
#include "dconfig.h"
#include "debug_level_guard.h"
#include "debug_log_capture.h"
#include "temp_dir.h"
#include "vorn_glyph_font.h"

#include <gtest/gtest.h>
#include <wx/fontenum.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Set in the child: its fontconfig has the face.
const char child_marker[] = "TAVLIN_TEST_FONTCONFIG_HAS_ZEBRA_MONO";
const char face_utf8[] = "Z\xc3\xa9" "bra Mono";

// An installed font file to copy, a fixed-width one when there is one;
// empty when there is none.
std::string installed_font_file()
{
  std::set<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it("/usr/share/fonts", error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && it->path().extension() == ".ttf")
      found.insert(it->path().string());
  for (const std::string& path : found)
    if (path.find("Mono") != std::string::npos)
      return path;
  return found.empty() ? std::string() : *found.begin();
}

// Runs this test again in a child whose fontconfig, kept in dir, has every
// installed font and the copy named "Zébra Mono"; the child's status.
void run_in_child_with_the_face(const temp_dir& dir, const std::string& font_file, int* status)
{
  const std::string root = fs::absolute(dir.path()).string();
  fs::create_directory(root + "/fonts");
  fs::copy_file(font_file, root + "/fonts/zebra-mono.ttf");
  // The cache of the new folder goes to the first folder named for caches.
  ASSERT_TRUE(write_file(root + "/fonts.conf",
                         "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                         "  <cachedir>" + root + "/cache</cachedir>\n"
                         "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                         "  <dir>" + root + "/fonts</dir>\n"
                         "  <match target=\"scan\">\n"
                         "    <test name=\"file\"><string>" + root + "/fonts/zebra-mono.ttf</string></test>\n"
                         "    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>" +
                             face_utf8 + "</string></edit>\n"
                         "  </match>\n</fontconfig>\n"));
  child_process_options options;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  options.arguments = {fs::read_symlink("/proc/self/exe").string(),
                       std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()};
  options.set_environment["FONTCONFIG_FILE"] = root + "/fonts.conf";
  options.set_environment[child_marker] = "1";
  // The child's report goes to its own output only, never over this run's.
  options.unset_environment = {"GTEST_OUTPUT"};
  options.stdout_path = root + "/child.txt";
  child_process child(options);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait(status));
  EXPECT_EQ(0, *status) << read_file(root + "/child.txt");
}

// The face is drawn from either form. A store of the fonts in use keeps the
// Latin-1 form as written (the client's own form would change the file
// unseen) and nothing is logged of it; the client's own form follows the
// font in use as before.
TEST(FontFaceOutsideAscii, LatinOneAndUtf8FormsDrawTheFaceAndTheFileKeepsTheFormWritten)
{
  if (!std::getenv(child_marker)) {
    const std::string font_file = installed_font_file();
    if (font_file.empty())
      GTEST_SKIP() << "no font file under /usr/share/fonts to copy";
    temp_dir dir;
    int status = -1;
    run_in_child_with_the_face(dir, font_file, &status);
    return;
  }
  const wxString face = wxString::FromUTF8(face_utf8);
  ASSERT_TRUE(wxFontEnumerator::IsValidFacename(face)) << "the child's fontconfig has no such face";
  debug_log_capture log;
  const debug_level_guard level(1);
  create_glyph_fonts(8);
  temp_dir dir;
  use_config_files_directory(dir.path().c_str());
  fs::create_directory(dir.file("char_configs"));
  const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
  const struct {
    const char* name;
    const char* written;
    const char* saved;  // after the window stored its fonts at 12 points
  } cases[] = {
      {"Latin-1, as a person writes it", "Z&#233;bra Mono 10", "Z&#233;bra Mono 10"},
      {"UTF-8, as the client writes it", "Z&#195;&#169;bra Mono 10", "Z&#195;&#169;bra Mono 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DConfig::reset_all_for_tests();
    ASSERT_TRUE(write_file(dir.file("yorvane.cfg"),
                           header + "<system_config_list>\n<curr_config>Arlen</curr_config>\n</system_config_list>\n"));
    ASSERT_TRUE(write_file(dir.file("char_configs/Arlen.cfg"),
                           header + "<single_config>\n<name>Arlen</name>\n<font>" + c.written +
                               "</font>\n<font_size>10</font_size>\n</single_config>\n"));
    const size_t logged_before = log.text().size();
    load_system_config();
    ASSERT_NE(nullptr, DConfig::current());
    EXPECT_EQ(face, main_font->GetFaceName());
    EXPECT_EQ(10, main_font->GetPointSize());
    EXPECT_EQ(std::string::npos, log.text().find("configured font", logged_before)) << log.text();

    main_font->SetPointSize(12);
    DConfig::store_main_font(*main_font);
    ASSERT_EQ(1, DConfig::save_system_config_file());
    const std::string saved = read_file(dir.file("char_configs/Arlen.cfg"));
    EXPECT_NE(std::string::npos, saved.find(std::string("<font>") + c.saved + "</font>")) << saved;
    EXPECT_NE(std::string::npos, saved.find("<font_size>12</font_size>")) << saved;
    EXPECT_FALSE(fs::exists(dir.file("char_configs/Arlen.cfg.bad")));

    // A pick writes the face in the client's own form.
    DConfig::pick_main_font(*main_font);
    EXPECT_EQ(std::string(face_utf8) + " 12", DConfig::current()->font);
  }
  use_config_files_directory(nullptr);
  DConfig::reset_all_for_tests();
}

}  // namespace
