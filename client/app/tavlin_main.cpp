// Process entry: hands the arguments to wx, which creates vorn_app.
#include "vorn_app.h"

wxIMPLEMENT_APP(vorn_app);
