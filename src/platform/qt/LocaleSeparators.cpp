#include "platform/qt/LocaleSeparators.h"

#include "platform/text/NumberFormat.h"

#include <QLocale>

namespace vx::qt {

void initNumberSeparators(const QLocale& systeme)
{
    if (FormatSettings::initFromSystemLocale())
        return;
    FormatSettings::setFromLocaleTexts(systeme.decimalPoint().toStdString(), systeme.groupSeparator().toStdString());
}

} // namespace vx::qt
