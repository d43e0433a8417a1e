#pragma once
// The productions that share a common parameter file, one a line, under the
// file's name as title.
#include <QDialog>

class QListWidget;

class TfmLinked : public QDialog {
    Q_OBJECT
public:
    TfmLinked(QWidget* parent, const QString& Titre, const QStringList& Lignes);

    QListWidget* lbLinked;
};
