#pragma once
// The versions carried by the open feed files, the workbook and its parameter
// files, each block a title with two lines of a caption and a value.
#include "core/forms/FmModale.h"

class QLabel;
class QPushButton;
struct VersionsFichiers;

class TFmVersionsFichiers : public TFmModale {
    Q_OBJECT
public:
    // Reads what the program has open.
    explicit TFmVersionsFichiers(QWidget* parent);
    TFmVersionsFichiers(QWidget* parent, const VersionsFichiers& versions);

    QLabel* lbAlimentsVerFich;
    QLabel* lbAlimentsVerProg;
    QLabel* lbAlimentsSecVerFich;
    QLabel* lbAlimentsSecVerProg;
    QLabel* lbRationVerFich;
    QLabel* lbRationVerProg;
    QLabel* lbParUserVerFich;
    QLabel* lbParUserTypeFich;
    QLabel* lbParSysVerFich;
    QLabel* lbParSysTypeFich;
    QPushButton* btOK;
};
