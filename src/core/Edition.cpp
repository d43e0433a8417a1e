#include "core/Edition.h"

namespace {
bool g_editionAlternative = false;
}

bool EstEditionAlternative() { return g_editionAlternative; }
bool EditionAlternativeActive() { return false; }

EditionAlternativeForcee::EditionAlternativeForcee(bool Active) : m_avant(g_editionAlternative)
{
    g_editionAlternative = Active;
}

EditionAlternativeForcee::~EditionAlternativeForcee() { g_editionAlternative = m_avant; }
