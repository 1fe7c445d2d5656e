/*
 * Starts the application object and its menu handlers, sends Linux quit signals to App::Quit,
 * queues the Open event and runs the event loop; an exception that escapes is printed and exits
 * with a failure code.
 */
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QMetaObject>

#include "shell/app.h"
#include "shell/quitsignals.h"

int main(int argc, char** argv)
{
    try {
        App app(argc, argv);
        app.AddMenuHandlers();
        // Declared after app, so it is destroyed first and the default signal actions return while
        // the application object still exists.
        const QuitSignals quitRequests([&app] { app.Quit(); });
        // The Open event comes once the event loop runs.
        QMetaObject::invokeMethod(&app, [&app] { app.Event_Open(); }, Qt::QueuedConnection);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Unhandled exception: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Unhandled exception\n");
    }
    return EXIT_FAILURE;
}
