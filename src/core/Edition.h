#pragma once
// The edition switch: this program is never the alternative edition, so every
// caller takes its false branch.
bool EstEditionAlternative();
bool EditionAlternativeActive();
