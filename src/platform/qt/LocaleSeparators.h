#pragma once
// The machine's number separators at start: from the C library's locale of the
// environment, else from the user's locale as Qt's own tables know it (a machine
// may lack the C library's data for the user's language, and the numbers would
// then silently take the C locale's point).
class QLocale;

namespace vx::qt {

void initNumberSeparators(const QLocale& systeme);

} // namespace vx::qt
