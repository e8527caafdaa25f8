// Process entry: hands the arguments to the toolkit, which makes the
// application object through the factory registered here and runs its loop.
#include "toolkit_assert_log.h"
#include "vorn_app.h"

#include <wx/init.h>

namespace {

wxAppInitializer application_factory(create_application);

}  // namespace

int main(int argc, char** argv)
{
  // Before the toolkit starts: its start-up may assert too.
  install_toolkit_assert_log();
  return wxEntry(argc, argv);
}
