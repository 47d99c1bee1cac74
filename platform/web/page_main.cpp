// The page's entry point: the game's own main (app/main.cpp, compiled as depotdrive_main for
// the page by cmake/web.cmake), then the page is told the run is over once what it saved is
// durable. A run that waited for frames returns long after the page called main, so the
// runtime's own exit callback cannot tell the page; this can.
#include <emscripten/emscripten.h>

int depotdrive_main(int argc, char** argv);

namespace {

EM_ASYNC_JS(void, finishInPage, (int code), {
    await depotdriveSaves.flush();
    window.depotdriveExitCode = code;
    if (Module['depotdriveExited']) Module['depotdriveExited'](code);
});

}  // namespace

int main(int argc, char** argv) {
    const int code = depotdrive_main(argc, argv);
    finishInPage(code);
    return code;
}
