/*
 * Shows a top-level frame built at 300 by 200 and checks its reported width.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>

TEST(WxUnderXvfb, FrameShowsAtRequestedSize)
{
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "t", wxDefaultPosition, wxSize(300, 200));
  frame->Show(true);
  EXPECT_EQ(300, frame->GetSize().GetWidth());
  // Destroy, not delete: wxWidgets deletes a top-level frame itself later, once pending events are
  // handled.
  frame->Destroy();
}
