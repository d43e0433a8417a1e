#pragma once
// One column of the data-aware grid: the field it shows and how it shows it.
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace vx::qt {

struct DbGridColumn {
    std::string fieldName;    // bound field; empty or unknown gives an empty, read-only column
    QString title;            // "\n" starts a further title line; empty: the field's display label
    QString titleHint;
    int width = 64;
    int minWidth = 0;         // kept as set; a visible column is not sized below it
    bool visible = true;
    bool readOnly = false;
    bool centred = false;     // otherwise numbers right, texts left
    bool rightAligned = false; // a text column aligned as numbers are
    QStringList pickList;     // values stored in the field
    QStringList pickTexts;    // texts shown for them, same order; empty: the stored values
    bool listEntriesOnly = false;
    bool checkBox = false;    // a Boolean field shown as a check box
    bool ellipsisButton = false;
    QList<QPixmap> images;    // the column's image list
    std::function<int(int row)> imageIndex; // index into images for a row; -1 for none
    int tag = 0;
    // Upper title line (DbGrid::setSharedTitleLine): adjacent visible columns
    // with the same non-empty text show it once over them, with this hint.
    QString header;
    QString headerHint;
    // The title's colour (invalid: the header's own) and weight.
    QColor titleColour;
    bool titleBold = false;

    // The text shown for a stored value: its pick text when it has one.
    QString pickTextOf(const QString& stored) const
    {
        const auto i = pickList.indexOf(stored);
        return i >= 0 && i < pickTexts.size() ? pickTexts[i] : stored;
    }
    // The value stored for a text typed or chosen; empty when the list refuses it.
    QString storedOf(const QString& text, bool& accepted) const
    {
        accepted = true;
        auto i = pickTexts.indexOf(text);
        if (i >= 0 && i < pickList.size())
            return pickList[i];
        if (pickList.contains(text))
            return text;
        accepted = !listEntriesOnly;
        return accepted ? text : QString();
    }
};

} // namespace vx::qt
