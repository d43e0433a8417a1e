#include "optim/ServicesOptimisation.h"

IServicesOptimisation* ServicesOptimisation = nullptr;
