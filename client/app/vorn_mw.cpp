#include "vorn_mw.h"

vorn_mw::vorn_mw() : wxFrame(nullptr, wxID_ANY, "Tavlin", wxDefaultPosition, wxSize(984, 728)) {}
