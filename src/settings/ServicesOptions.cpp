#include "settings/ServicesOptions.h"

IServicesOptions* ServicesOptions = nullptr;
