#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "display_fixture.h"
#include "pixel_fixture.h"
#include "vorn_ansi_display.h"

// The whole road from received bytes to pixels on the (virtual) screen: the
// toolkit's paint runs repaint_internal and blits the off-screen bitmap. It
// reads the real screen, so it runs with the real-input tests, never beside
// them.
class OnScreen : public display_test {};

TEST_F(OnScreen, ColouredTextReachesTheScreen)
{
  auto* d = new vorn_ansi_display(frame, wxID_ANY, "display");
  move_frame_clear_of_others(420, 240);
  d->set_size(0, 0, 400, 200);
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "\x1b[31mred words \x1b[32mgreen words \x1b[34mblue words and more words to wrap around\n";
  d->display_socket_data(text.data(), int(text.size()));
  struct counts {
    int reds = 0, greens = 0, whites = 0;
    bool all_there() const { return reds > 50 && greens > 50 && whites > 100; }
  };
  auto read_screen = [d](bool keep) {
    wxBitmap shot(400, 200, 24);
    {
      wxClientDC screen(d);
      wxMemoryDC memory(shot);
      memory.Blit(0, 0, 400, 200, &screen, 0, 0);
    }
    wxImage image = shot.ConvertToImage();
    const char* keep_path = getenv("TAVLIN_KEEP_SCREENSHOT");
    if (keep && keep_path)
      image.SaveFile(keep_path, wxBITMAP_TYPE_PNG);
    counts c;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        c.reds += r > 100 && g < 50 && b < 50;
        c.greens += g > 100 && r < 50 && b < 50;
        c.whites += r == 255 && g == 255 && b == 255;
      }
    return c;
  };
  // On a loaded machine the paint reaches the screen only after some turns of
  // the event loop: keep asking for it until the pixels are there, or give up
  // after the helper's generous time-out.
  pump_until([&] {
    vorn_embedded_window::refresh_window(d);
    vorn_embedded_window::refresh_window(&d->text_control());
    d->Update();
    d->text_control().Update();
    return read_screen(false).all_there();
  });
  const counts c = read_screen(true);
  const int reds = c.reds, greens = c.greens, whites = c.whites;
  EXPECT_GT(reds, 50);
  EXPECT_GT(greens, 50);
  EXPECT_GT(whites, 100);  // the frame's outer line
}
