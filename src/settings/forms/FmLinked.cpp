/*
 * Builds a dialog titled with the given title, filled edge to edge with no margins by one list
 * holding each given line as an item, starting at 320 by 240.
 */
#include "settings/forms/FmLinked.h"

#include <QListWidget>
#include <QVBoxLayout>

TfmLinked::TfmLinked(QWidget* parent, const QString& Titre, const QStringList& Lignes) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmLinked"));
    setWindowTitle(Titre);
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    lbLinked = new QListWidget(this);
    lbLinked->setObjectName(QStringLiteral("lbLinked"));
    lbLinked->addItems(Lignes);
    racine->addWidget(lbLinked);
    resize(320, 240);
}
