// Stand-in for the port registry until the core's lands.
#include "platform/ui/UiPort.h"
namespace vx::ui {
namespace { UiPort* g_port = nullptr; }
UiPort& ui() { return *g_port; }
void setUi(UiPort* port) { g_port = port; }
}
