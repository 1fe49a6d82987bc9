/*
 * Hands out one process-wide Application, built on the first call.
 */
#include "kit/ui/Application.h"

namespace kit::ui {

Application& Application::shared()
{
    static Application app;
    return app;
}

}  // namespace kit::ui
