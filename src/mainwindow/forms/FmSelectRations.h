#pragma once
// The ordered choice of 2 to 10 rations of the open workbook, handed to the
// stock window (every ration offered) or to the successive-rations window (only
// the rations whose calculation type is of the current ration's family).
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPoint;
class QPushButton;
class QToolButton;

class TFmSelectRations : public QDialog {
    Q_OBJECT
public:
    // Stock: true for the stock window, false for the successive rations.
    explicit TFmSelectRations(bool Stock, QWidget* parent = nullptr);

    // At most this many rations are chosen, at least two.
    static constexpr int MaxRations = 10;

    // Opens the window that takes the chosen numbers (RAT_NORAT as text, in
    // order), modally; the dialog does nothing more when unset.
    std::function<void(bool Stock, const std::vector<std::string>& Numeros)> OuvrirDestinataire;

    QLabel* lbDispo = nullptr;
    QListWidget* lbSource = nullptr;
    QLabel* lbSelect = nullptr;
    QListWidget* lbDest = nullptr;
    QToolButton* sbAdd = nullptr;
    QToolButton* sbDel = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;

    bool Stock() const { return m_stock; }
    // The numbers of a list's items, in list order.
    std::vector<std::string> Numeros(const QListWidget* Liste) const;

    void FormShow();
    void sbAddClick();
    void sbDelClick();
    void btValiderClick();
    // A drag from Source is accepted over Cible.
    bool lbDragOver(const QListWidget* Cible, const QListWidget* Source) const;
    // A drop from Source at Position of the list that receives it.
    void lbSourceDragDrop(QListWidget* Source, const QPoint& Position);
    void lbDestDragDrop(QListWidget* Source, const QPoint& Position);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DeplacerSelection(QListWidget* De, QListWidget* Vers);
    void ReordonnerListe(QListWidget* Liste, const QPoint& Position);
    void MettreAJourBoutons();

    bool m_stock;
    bool m_montre = false;
};
