#pragma once
// Shared pieces of the automap tests: hooks that record what the map asks of
// the main window, a builder of "map" tag texts from cells, and reading the
// map's pictures back as images.

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <string>
#include <vector>

#include "map_update_text.h"
#include "vorn_bitmap.h"
#include "vorn_display_hooks.h"

struct automap_recording_hooks : vorn_display_hooks {
  int state = 2;  // playing
  int automap_size = 9;
  std::vector<std::string> commands;
  std::vector<int> echoes;
  std::vector<command_origin> origins;
  int bumps = 0;
  int login_state() override { return state; }
  int GetAutomapSize() override { return automap_size; }
  void SetAutomapSize(int size) override { automap_size = size; }
  void play_bump_sound() override { ++bumps; }
  void process_input_command(const char* command, int echo, command_origin origin) override
  {
    commands.push_back(command);
    echoes.push_back(echo);
    origins.push_back(origin);
  }
  bool transfer_focus_main(wxWindow*) override { return true; }
};

// The panels' tests name it by its job here.
using map_text_builder = map_update_text;

// A sample of everything the passes draw, around the centre: rooms of
// several terrains, walls, gaps, both doors, roads, trails, the symbols
// and one passage of each diagonal.
std::string sample_map_text();

wxImage image_of(const vorn_bitmap& bitmap);
vorn_rgb colour_at(const wxImage& image, int x, int y);
// Compares with the committed golden PNG of that name; with the environment
// variable TAVLIN_WRITE_GOLDEN set, writes it instead.
void expect_matches_golden(const vorn_bitmap& bitmap, const std::string& name);

class automap_test : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  automap_recording_hooks hooks;
  wxFrame* frame = nullptr;
};
