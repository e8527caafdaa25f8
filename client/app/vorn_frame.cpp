/*
 * Keeps one process-wide icon bundle that set_app_icons fills and that each frame applies in its
 * constructor. A frame built before the first icon was set gets no icons.
 */
#include "vorn_frame.h"

namespace {

wxIconBundle app_icon_bundle;
int app_icons_set = 0;

}  // namespace

wxIconBundle* get_app_icons() { return app_icons_set ? &app_icon_bundle : nullptr; }

void set_app_icons(const wxIcon& icon)
{
  app_icon_bundle.AddIcon(icon);
  app_icons_set = 1;
}

vorn_frame::vorn_frame(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& position, const wxSize& size, long style)
    : wxFrame(parent, id, title, position, size, style, title)
{
  SetName("vorn frame " + title);
  if (wxIconBundle* icons = get_app_icons())
    SetIcons(*icons);
}

vorn_frame::~vorn_frame() {}
