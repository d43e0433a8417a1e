#include "core/Edition.h"

bool EstEditionAlternative() { return false; }
bool EditionAlternativeActive() { return false; }
