// Process entry: hands the arguments to the toolkit, which makes the
// application object through the factory registered here and runs its loop.
#include "vorn_app.h"

#include <wx/init.h>

namespace {

wxAppInitializer application_factory(create_application);

}  // namespace

int main(int argc, char** argv) { return wxEntry(argc, argv); }
