#include "platform/qt/ProgressWindow.h"
