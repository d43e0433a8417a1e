// The options dialog's tabs, their loading and their handlers.
#include "settings/forms/FmConfigurationOptions.h"

#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "feeds/ESFichierAliment.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "settings/ExempleConversion.h"
#include "settings/ReglagesOptions.h"
#include "settings/forms/FrArbreExpert.h"
#include "settings/forms/UpDownKg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

// Upper bound handed to both UpDownKg boxes (currencies 2 and 3); the plain currency-1 box allows
// one more, 0 to 10001.
constexpr int kKgMax = 10000;
// The chosen picture could not be read, or not copied into the data folder.
constexpr int kIdImageIlisible = 100280;
constexpr int kIdLogoNonCopie = 100281;
// Every way of closing writes the settings: the close button says so.
constexpr int kIdFermerEnregistre = 109930;

// A spin box whose text field the dialog names.
class UpDown : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    using QSpinBox::lineEdit;
};

// Short helper for the many std::string to QString conversions when filling the controls.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A section heading: the text for `id`, in the widget's own font made bold.
QLabel* titre(int id, QWidget* parent)
{
    auto* label = new QLabel(TexteQt(id), parent);
    QFont police = label->font();
    police.setBold(true);
    label->setFont(police);
    return label;
}

// A named line edit; `longueur` 0 or less leaves Qt's default length limit, so the path, currency
// and value fields stay unbounded.
QLineEdit* champ(const QString& nom, int longueur, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(nom);
    if (longueur > 0)
        edit->setMaxLength(longueur);
    return edit;
}

QCheckBox* caseACocher(const char* nom, const QString& texte, QWidget* parent)
{
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QLatin1String(nom));
    return c;
}

QPushButton* bouton(const char* nom, const QString& texte, QWidget* parent)
{
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QLatin1String(nom));
    return b;
}

QWidget* onglet(const char* nom, QTabWidget* page)
{
    auto* w = new QWidget(page);
    w->setObjectName(QLatin1String(nom));
    return w;
}

// A memo `lignes` lines high.
QPlainTextEdit* memo(const char* nom, int lignes, QWidget* parent)
{
    // Tab moves focus out instead of typing a tab character, so the memos fit in the tab order
    // like line edits.
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(nom));
    m->setTabChangesFocus(true);
    // Height is the line spacing times `lignes`, plus 12 pixels for the frame and margins: the
    // address memo shows 3 lines, the mail text 8.
    m->setFixedHeight(QFontMetrics(m->font()).lineSpacing() * lignes + 12);
    return m;
}

// The memo's text kept to its capacity as the user types or pastes.
void limiter(QPlainTextEdit* m, int longueur)
{
    // QPlainTextEdit has no maximum length, so each change is checked: pasting 520 characters into
    // the address (limit 500) keeps the first 500.
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, longueur] {
        const QString t = m->toPlainText();
        if (t.size() > longueur) {
            // Blocks signals while the text is cut back, so setPlainText does not re-enter this
            // handler.
            const QSignalBlocker bloque(m);
            m->setPlainText(t.left(longueur));
            // setPlainText puts the cursor at the start; it is moved to the end, where the user
            // was typing.
            m->moveCursor(QTextCursor::End);
        }
    });
}

// The machine's decimal separator as a QChar; the rate field's key filter turns any typed
// separator into this one.
QChar separateurDecimal() { return QLatin1Char(vx::FormatSettings::decimalSeparator()); }

} // namespace

// Builds every tab and its connections first, then runs FormCreate, which shows or hides tabs and
// fills the controls from the stored settings; the controls must exist before that loading. The
// window flags give a fixed-size dialog whose title bar keeps only the system menu and the close
// button.
TFmConfigurationOptions::TFmConfigurationOptions(QWidget* parent) : TFmModale(parent)
{
    setObjectName(QStringLiteral("FmConfigurationOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The menu entry's "..." says a dialog follows; the dialog's own caption has none.
    QString titre = TexteSansRaccourci(1061);
    while (titre.endsWith(QLatin1Char('.')))
        titre.chop(1);
    setWindowTitle(titre);
    CreerOnglets();
    FormCreate();
}

TFmConfigurationOptions::~TFmConfigurationOptions() = default;

void TFmConfigurationOptions::CreerOnglets()
{
    // The tab order below matches the index names FormCreate uses (OngletAffichage,
    // OngletUtilisateur, OngletAlimentsRations and the rest), so adding or moving a tab must keep
    // them in step.
    Page = new QTabWidget(this);
    Page->setObjectName(QStringLiteral("Page"));
    // Every shown tab at once: the dialog is as wide as its tabs.
    Page->setUsesScrollButtons(false);

    // 0: display and calculation.
    TabSheetParamAffichage = onglet("TabSheetParamAffichage", Page);
    {
        QWidget* p = TabSheetParamAffichage;
        cbCalculLaitPermis = caseACocher("cbCalculLaitPermis", TexteQt(18028), p);
        cbCaprinsIngestTheorique = caseACocher("cbCaprinsIngestTheorique", TexteQt(18029), p);
        cbDisplayM2 = caseACocher("cbDisplayM2", TexteQt(100110), p);
        lbEcranAccueil = titre(18032, p);
        lbEcranAccueil->setObjectName(QStringLiteral("lbEcranAccueil"));
        cbDisplayFidelior = caseACocher("cbDisplayFidelior", TexteQt(18033), p);
        cbAutoActivateOptim = caseACocher("cbAutoActivateOptim", TexteQt(18035), p);
        cbDisplayPXI = caseACocher("cbDisplayPXI", TexteQt(18036), p);
        cbDisplayCoutContrainte = caseACocher("cbDisplayCoutContrainte", TexteQt(18037), p);
        cbLangue = new QComboBox(p);
        cbLangue->setObjectName(QStringLiteral("cbLangue"));
        for (int id : {18039, 18040, 18041, 18042})
            cbLangue->addItem(TexteQt(id));
        auto* l = new QVBoxLayout(p);
        l->addWidget(titre(18027, p));
        l->addWidget(cbCalculLaitPermis);
        l->addWidget(cbCaprinsIngestTheorique);
        l->addWidget(titre(18030, p));
        l->addWidget(cbDisplayM2);
        l->addWidget(lbEcranAccueil);
        l->addWidget(cbDisplayFidelior);
        l->addWidget(titre(18034, p));
        l->addWidget(cbAutoActivateOptim);
        l->addWidget(cbDisplayPXI);
        l->addWidget(cbDisplayCoutContrainte);
        auto* langue = new QHBoxLayout;
        langue->addWidget(titre(18038, p));
        langue->addWidget(cbLangue);
        langue->addStretch();
        l->addLayout(langue);
        l->addStretch();
    }
    Page->addTab(TabSheetParamAffichage, TexteQt(18026));

    // 1: the user.
    TabSheetInfoUser = onglet("TabSheetInfoUser", Page);
    {
        QWidget* p = TabSheetInfoUser;
        InfoUtilisateur = champ(QStringLiteral("InfoUtilisateur"), 50, p);
        InfoSociete = champ(QStringLiteral("InfoSociete"), 50, p);
        InfoAdresse = memo("InfoAdresse", 3, p);
        limiter(InfoAdresse, 500);
        InfoEMail = champ(QStringLiteral("InfoEMail"), 100, p);
        InfoTel = champ(QStringLiteral("InfoTel"), 20, p);
        InfoFax = champ(QStringLiteral("InfoFax"), 20, p);
        auto* g = new QGridLayout(p);
        // Each pair gives a label's text id and its field; the loop puts the label in column 0 and
        // the field in column 1, one row each, and the row after the last one stretches.
        const std::pair<int, QWidget*> lignes[] = {{18001, InfoUtilisateur}, {18002, InfoSociete},
                                                   {18003, InfoAdresse},     {18004, InfoEMail},
                                                   {18005, InfoTel},         {18006, InfoFax}};
        int ligne = 0;
        for (const auto& [id, w] : lignes) {
            g->addWidget(new QLabel(TexteQt(id), p), ligne, 0, Qt::AlignTop);
            g->addWidget(w, ligne++, 1);
        }
        g->setRowStretch(ligne, 1);
    }
    Page->addTab(TabSheetInfoUser, TexteQt(18000));

    // 2: mail.
    TabSheetMail = onglet("TabSheetMail", Page);
    {
        QWidget* p = TabSheetMail;
        edDestMail = champ(QStringLiteral("edDestMail"), 50, p);
        MemoTexteMail = memo("MemoTexteMail", 8, p);
        auto* g = new QGridLayout(p);
        g->addWidget(new QLabel(TexteQt(18008), p), 0, 0);
        g->addWidget(edDestMail, 0, 1);
        g->addWidget(new QLabel(TexteQt(18009), p), 1, 0, Qt::AlignTop);
        g->addWidget(MemoTexteMail, 1, 1);
        g->setRowStretch(2, 1);
    }
    Page->addTab(TabSheetMail, TexteQt(18007));

    // 3: print-outs.
    TabSheetEditions = onglet("TabSheetEditions", Page);
    {
        QWidget* p = TabSheetEditions;
        EditionIdentifiant = champ(QStringLiteral("EditionIdentifiant"), 50, p);
        EditionLigneComm1 = champ(QStringLiteral("EditionLigneComm1"), 500, p);
        EditionLigneComm2 = champ(QStringLiteral("EditionLigneComm2"), 500, p);
        // Fixed 200 by 120 preview; ChargerApercuLogo scales the picture to this size less 4
        // pixels.
        InfoLogo = new QLabel(p);
        InfoLogo->setObjectName(QStringLiteral("InfoLogo"));
        InfoLogo->setFixedSize(200, 120);
        InfoLogo->setAlignment(Qt::AlignCenter);
        InfoLogo->setFrameShape(QFrame::StyledPanel);
        btChangeLogo = bouton("btChangeLogo", TexteQt(18014), p);
        spEffacer = bouton("spEffacer", TexteQt(18015), p);
        auto* g = new QGridLayout(p);
        g->addWidget(new QLabel(TexteQt(18011), p), 0, 0);
        g->addWidget(EditionIdentifiant, 0, 1);
        g->addWidget(new QLabel(TexteQt(18012), p), 1, 0);
        g->addWidget(EditionLigneComm1, 1, 1);
        g->addWidget(EditionLigneComm2, 2, 1);
        g->addWidget(new QLabel(TexteQt(18013), p), 3, 0, Qt::AlignTop);
        auto* logo = new QHBoxLayout;
        logo->addWidget(InfoLogo);
        auto* boutons = new QVBoxLayout;
        boutons->addWidget(btChangeLogo);
        boutons->addWidget(spEffacer);
        boutons->addStretch();
        logo->addLayout(boutons);
        logo->addStretch();
        g->addLayout(logo, 3, 1);
        g->setRowStretch(4, 1);
    }
    Page->addTab(TabSheetEditions, TexteQt(18010));

    // 4: feeds and rations.
    TabSheetAlimentsRations = onglet("TabSheetAlimentsRations", Page);
    {
        QWidget* p = TabSheetAlimentsRations;
        edFichierAlimentPrinc = champ(QStringLiteral("edFichierAlimentPrinc"), 0, p);
        edFichierAlimentSec = champ(QStringLiteral("edFichierAlimentSec"), 0, p);
        edRepModele = champ(QStringLiteral("edRepModele"), 0, p);
        edRepEnrRations = champ(QStringLiteral("edRepEnrRations"), 0, p);
        btFichierAlimentPrinc = bouton("btFichierAlimentPrinc", QStringLiteral("..."), p);
        btFichierAlimentSec = bouton("btFichierAlimentSec", QStringLiteral("..."), p);
        btRepModele = bouton("btRepModele", QStringLiteral("..."), p);
        btRepEnrRations = bouton("btRepEnrRations", QStringLiteral("..."), p);
        // UpDown makes QSpinBox's protected lineEdit reachable, so its text field can be named and
        // made read-only: the number of lines per ration only moves by the arrows, within 5 to 50.
        auto* ud = new UpDown(p);
        ud->setObjectName(QStringLiteral("udNbLignes"));
        ud->setRange(5, 50);
        edNbLignes = ud->lineEdit();
        edNbLignes->setObjectName(QStringLiteral("edNbLignes"));
        edNbLignes->setReadOnly(true);
        udNbLignes = ud;
        cbNotDisplayUpdatedAli = caseACocher("cbNotDisplayUpdatedAli", TexteQt(18025), p);

        auto* g = new QGridLayout(p);
        g->addWidget(titre(18017, p), 0, 0, 1, 3);
        // Rows 1–2 hold the two feed files and rows 5–6 the two folders; row 3 keeps a note under
        // the file fields and row 4 the folder heading, so the row numbers are written out rather
        // than counted.
        const struct {
            int ligne;
            int id;
            QLineEdit* edit;
            QPushButton* b;
        } lignes[] = {{1, 18018, edFichierAlimentPrinc, btFichierAlimentPrinc},
                      {2, 18019, edFichierAlimentSec, btFichierAlimentSec},
                      {5, 18022, edRepModele, btRepModele},
                      {6, 18023, edRepEnrRations, btRepEnrRations}};
        for (const auto& l : lignes) {
            g->addWidget(new QLabel(TexteQt(l.id), p), l.ligne, 0);
            g->addWidget(l.edit, l.ligne, 1);
            l.b->setFixedWidth(32);
            g->addWidget(l.b, l.ligne, 2);
        }
        g->addWidget(new QLabel(TexteQt(18020), p), 3, 1);
        g->addWidget(titre(18021, p), 4, 0, 1, 3);
        auto* lignesRation = new QHBoxLayout;
        lignesRation->addWidget(new QLabel(TexteQt(18024), p));
        lignesRation->addWidget(udNbLignes);
        lignesRation->addStretch();
        g->addLayout(lignesRation, 7, 0, 1, 3);
        g->addWidget(cbNotDisplayUpdatedAli, 8, 0, 1, 3);
        g->setRowStretch(9, 1);
        g->setColumnStretch(1, 1);
    }
    Page->addTab(TabSheetAlimentsRations, TexteQt(18016));

    // 5: currencies.
    TabSheetMonnaies = onglet("TabSheetMonnaies", Page);
    {
        QWidget* p = TabSheetMonnaies;
        // Column 0 holds the currency's name, columns 1 to 3 the label, symbol and decimals,
        // column 4 the kg basis of its price.
        auto* g = new QGridLayout;
        int colonne = 1;
        for (int id : {18045, 18046, 18047})
            g->addWidget(new QLabel(TexteQt(id), p), 0, colonne++);
        g->addWidget(new QLabel(TexteQt(18048), p), 0, 4);
        auto* kg1 = new QSpinBox(p);
        kg1->setRange(0, kKgMax + 1);
        kg1->setGroupSeparatorShown(true);
        udKgM1 = kg1;
        // Currencies 2 and 3 use UpDownKg, whose steps are handed to udKgClick through its `pas`
        // callback below; currency 1 keeps a plain spin box.
        udKgM2 = new UpDownKg(p, kKgMax);
        udKgM3 = new UpDownKg(p, kKgMax);
        // The fields are references to the member pointers, so assigning r.lib, r.symb, r.tb and
        // r.nb in the loop creates the dialog's own controls.
        const struct {
            int n;
            int id;
            QLineEdit*& lib;
            QLineEdit*& symb;
            QSlider*& tb;
            QLabel*& nb;
            QSpinBox* kg;
        } rangees[] = {{1, 18049, edLibM1, edSymbM1, tbDecM1, lbNbreDecM1, udKgM1},
                       {2, 18050, edLibM2, edSymbM2, tbDecM2, lbNbreDecM2, udKgM2},
                       {3, 18052, edLibM3, edSymbM3, tbDecM3, lbNbreDecM3, udKgM3}};
        for (const auto& r : rangees) {
            const QString n = QString::number(r.n);
            r.lib = champ(QStringLiteral("edLibM") + n, 0, p);
            r.symb = champ(QStringLiteral("edSymbM") + n, 0, p);
            r.symb->setMaximumWidth(60);
            r.tb = new QSlider(Qt::Horizontal, p);
            r.tb->setObjectName(QStringLiteral("tbDecM") + n);
            // From 0 to 5 decimals, one step per page key; lbNbreDecMn shows the slider's value as
            // a number.
            r.tb->setRange(0, 5);
            r.tb->setPageStep(1);
            r.tb->setTickPosition(QSlider::TicksBelow);
            r.nb = new QLabel(p);
            r.nb->setObjectName(QStringLiteral("lbNbreDecM") + n);
            r.nb->setMinimumWidth(16);
            r.kg->setObjectName(QStringLiteral("udKgM") + n);
            g->addWidget(new QLabel(TexteQt(r.id), p), r.n, 0);
            g->addWidget(r.lib, r.n, 1);
            g->addWidget(r.symb, r.n, 2);
            auto* dec = new QHBoxLayout;
            dec->addWidget(r.tb, 1);
            dec->addWidget(r.nb);
            g->addLayout(dec, r.n, 3);
            g->addWidget(r.kg, r.n, 4);
        }
        edCoefficient = champ(QStringLiteral("edCoefficient"), 0, p);
        // Routes the rate field's key presses through eventFilter, which limits them to digits and
        // the decimal separator.
        edCoefficient->installEventFilter(this);
        lbExempleConversion = new QLabel(p);
        lbExempleConversion->setObjectName(QStringLiteral("lbExempleConversion"));
        auto* taux = new QHBoxLayout;
        taux->addWidget(new QLabel(TexteQt(18051), p));
        taux->addWidget(edCoefficient);
        taux->addSpacing(12);
        taux->addWidget(lbExempleConversion, 1);
        auto* l = new QVBoxLayout(p);
        l->addWidget(titre(18044, p));
        l->addLayout(g);
        l->addLayout(taux);
        l->addStretch();
    }
    Page->addTab(TabSheetMonnaies, TexteQt(18043));

    // 6: user values.
    TabSheetValParam = onglet("TabSheetValParam", Page);
    {
        QWidget* p = TabSheetValParam;
        auto* g = new QGridLayout(p);
        g->setVerticalSpacing(2);
        g->addWidget(new QLabel(TexteQt(18045), p), 0, 1);
        g->addWidget(new QLabel(TexteQt(18054), p), 0, 2);
        for (int i = 0; i < 15; ++i) {
            const QString n = QString::number(i + 1);
            edVal[std::size_t(i)] = champ(QStringLiteral("edVal") + n, 0, p);
            edUnitVal[std::size_t(i)] = champ(QStringLiteral("edUnitVal") + n, 0, p);
            g->addWidget(new QLabel(TexteQt(18055) + u' ' + n, p), i + 1, 0);
            g->addWidget(edVal[std::size_t(i)], i + 1, 1);
            g->addWidget(edUnitVal[std::size_t(i)], i + 1, 2);
            g->addWidget(new QLabel(QStringLiteral("/kg"), p), i + 1, 3);
        }
        g->setColumnStretch(1, 2);
        g->setColumnStretch(2, 1);
        g->setRowStretch(16, 1);
    }
    Page->addTab(TabSheetValParam, TexteQt(18053));

    // 7: feeding plans.
    TabSheetMultiRation = onglet("TabSheetMultiRation", Page);
    {
        QWidget* p = TabSheetMultiRation;
        clPlanDistriLaitObjectif = caseACocher("clPlanDistriLaitObjectif", TexteQt(18058), p);
        cbTypeFourrage = new QComboBox(p);
        cbTypeFourrage->setObjectName(QStringLiteral("cbTypeFourrage"));
        for (int id : {18060, 18061})
            cbTypeFourrage->addItem(TexteQt(id));
        auto* l = new QVBoxLayout(p);
        l->addWidget(titre(18057, p));
        l->addWidget(clPlanDistriLaitObjectif);
        auto* fourrage = new QHBoxLayout;
        fourrage->addWidget(new QLabel(TexteQt(18059), p));
        fourrage->addWidget(cbTypeFourrage);
        fourrage->addStretch();
        l->addLayout(fourrage);
        l->addStretch();
    }
    Page->addTab(TabSheetMultiRation, TexteQt(18056));

    // 8: custom feeds.
    TabSheetExpert = onglet("TabSheetExpert", Page);
    {
        QWidget* p = TabSheetExpert;
        ArbreExpert = new TFrArbreExpert(p);
        cbSeuilCinqPourc = caseACocher("cbSeuilCinqPourc", TexteQt(18076), p);
        CommEditionExpert = champ(QStringLiteral("CommEditionExpert"), 0, p);
        auto* l = new QVBoxLayout(p);
        l->addWidget(ArbreExpert, 1);
        l->addWidget(cbSeuilCinqPourc);
        auto* comm = new QHBoxLayout;
        comm->addWidget(new QLabel(QStringLiteral("Comm."), p));
        comm->addWidget(CommEditionExpert, 1);
        l->addLayout(comm);
    }
    Page->addTab(TabSheetExpert, TexteQt(18062));

    // The close button's tooltip and the label beside it carry the same text; the label's buddy
    // gives the button the label's shortcut.
    btFermer = bouton("btFermer", TexteQt(100127), this);
    btFermer->setToolTip(TexteQt(kIdFermerEnregistre));
    lbFermerEnregistre = new QLabel(TexteQt(kIdFermerEnregistre), this);
    lbFermerEnregistre->setObjectName(QStringLiteral("lbFermerEnregistre"));
    lbFermerEnregistre->setWordWrap(true);
    lbFermerEnregistre->setBuddy(btFermer);
    auto* bas = new QHBoxLayout;
    bas->addWidget(lbFermerEnregistre, 1);
    bas->addWidget(btFermer, 0, Qt::AlignBottom);
    auto* racine = new QVBoxLayout(this);
    racine->addWidget(Page, 1);
    racine->addLayout(bas);
    setMinimumSize(680, 540);

    // Closing goes through QWidget::close, the same path as the title-bar close box.
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    // Both feed-file fields feed one handler, which compares both against the open feed files each
    // time.
    for (QLineEdit* e : {edFichierAlimentPrinc, edFichierAlimentSec})
        connect(e, &QLineEdit::textChanged, this, &TFmConfigurationOptions::edFichierAlimentChange);
    connect(edLibM2, &QLineEdit::textChanged, this, &TFmConfigurationOptions::edLibM2Change);
    for (QLineEdit* e : {edSymbM1, edSymbM2, edCoefficient})
        connect(e, &QLineEdit::textChanged, this, &TFmConfigurationOptions::ExempleConversionChange);
    // Each slider is connected with its own label captured, so one handler serves the three
    // currencies.
    for (auto [tb, nb] : {std::pair{tbDecM1, lbNbreDecM1}, {tbDecM2, lbNbreDecM2}, {tbDecM3, lbNbreDecM3}})
        connect(tb, &QSlider::valueChanged, this, [this, tb, nb] { tbDecChange(tb, nb); });
    // No signal here: UpDownKg calls `pas` with its step, and udKgClick sets the new value itself.
    for (UpDownKg* ud : {udKgM2, udKgM3})
        ud->pas = [this, ud](int pas) { udKgClick(ud, pas); };
    // toggled fires on each change of state, so cbDisplayM2Click sees every flip, including the
    // one made while loading.
    connect(cbDisplayM2, &QCheckBox::toggled, this, &TFmConfigurationOptions::cbDisplayM2Click);
    connect(cbDisplayFidelior, &QCheckBox::toggled, this, &TFmConfigurationOptions::cbDisplayFideliorClick);
    for (QCheckBox* c : {cbDisplayPXI, cbDisplayCoutContrainte})
        connect(c, &QCheckBox::toggled, this, &TFmConfigurationOptions::cbAffichageOptimClick);
    connect(cbLangue, &QComboBox::currentIndexChanged, this, &TFmConfigurationOptions::cbLangueChange);
    for (auto [b, e] : {std::pair{btFichierAlimentPrinc, edFichierAlimentPrinc}, {btFichierAlimentSec, edFichierAlimentSec}})
        connect(b, &QPushButton::clicked, this, [this, e] { btFichierAlimentClick(e); });
    for (auto [b, e] : {std::pair{btRepModele, edRepModele}, {btRepEnrRations, edRepEnrRations}})
        connect(b, &QPushButton::clicked, this, [this, e] { btRepertoireClick(e); });
    connect(btChangeLogo, &QPushButton::clicked, this, &TFmConfigurationOptions::btChangeLogoClick);
    connect(spEffacer, &QPushButton::clicked, this, &TFmConfigurationOptions::spEffacerClick);
}

// Runs after the tabs exist: the base class's setup first, then tab visibility by edition, then
// loading the values, then the user's rights, which can hide tabs again.
void TFmConfigurationOptions::FormCreate()
{
    TFmModale::FormCreate();

    // The display, mail and custom-feed tabs and the feed-update checkbox appear only when
    // EstEditionAlternative holds; the expert tree is loaded only then, since its tab is otherwise
    // hidden.
    const bool autre = EstEditionAlternative();
    Page->setTabVisible(OngletAffichage, autre);
    Page->setTabVisible(OngletMail, autre);
    Page->setTabVisible(OngletExpert, autre);
    cbNotDisplayUpdatedAli->setVisible(autre);
    cbDisplayFidelior->setVisible(!EditionAlternativeActive());
    lbEcranAccueil->setVisible(!EditionAlternativeActive());
    if (autre)
        ArbreExpert->ChargerArbreExpert();

    ChargerControles();

    // Who may not change the options keeps the general page only.
    const bool droit = RatApp && RatApp->Utilisateur && RatApp->Utilisateur->Droit(DroitOptions);
    if (!droit)
        for (int i = OngletUtilisateur; i < Page->count(); ++i)
            Page->setTabVisible(i, false);
    // With the options right the dialog opens on the feeds-and-rations tab; without it, on the
    // only tab left visible.
    Page->setCurrentIndex(droit ? OngletAlimentsRations : OngletAffichage);
}

// Puts the stored settings into every control. m_chargement stays true meanwhile so udKgClick
// ignores steps, and the change flags the handlers raise are cleared at the end.
void TFmConfigurationOptions::ChargerControles()
{
    if (!RatApp)
        return;
    m_chargement = true;
    const TReglagesOptions r = LireReglagesOptions(*RatApp);

    // Another language code (the text ids) leaves the list without a choice.
    cbLangue->setCurrentIndex(r.Langue >= 0 && r.Langue < cbLangue->count() ? r.Langue : -1);

    const struct {
        QLineEdit* lib;
        QLineEdit* symb;
        QSlider* tb;
        QLabel* nb;
        QSpinBox* kg;
    } rangees[] = {{edLibM1, edSymbM1, tbDecM1, lbNbreDecM1, udKgM1},
                   {edLibM2, edSymbM2, tbDecM2, lbNbreDecM2, udKgM2},
                   {edLibM3, edSymbM3, tbDecM3, lbNbreDecM3, udKgM3}};
    for (std::size_t i = 0; i < 3; ++i) {
        const TRatMonnaie& m = r.Monnaies[i];
        rangees[i].lib->setText(q(m.Libelle));
        rangees[i].tb->setValue(m.NbDecimales);
        // The label takes the slider's value, not the stored one: the slider keeps to 0–5, so a
        // stored 7 shows as 5, matching what will be saved.
        rangees[i].nb->setNum(rangees[i].tb->value());
        rangees[i].symb->setText(q(m.Symbole));
        rangees[i].kg->setValue(m.NbKgPourPrix);
    }
    // The rate is shown as text in the machine's number format; m_tauxCharge keeps the loaded
    // number for comparison when the dialog closes.
    edCoefficient->setText(q(vx::floatToStr(r.CoeffM1VersM2)));
    m_tauxCharge = r.CoeffM1VersM2;
    // Called directly because textChanged does not fire when the loaded text equals the field's
    // current text; the checkbox caption and the conversion example must still be built.
    edLibM2Change();
    ExempleConversionChange();
    cbDisplayM2->setChecked(r.AfficherM2);
    cbDisplayCoutContrainte->setChecked(r.AfficherCoutContrainte);
    cbDisplayPXI->setChecked(r.AfficherPxi);
    cbNotDisplayUpdatedAli->setChecked(r.DesactiverMajAliments);
    cbAutoActivateOptim->setChecked(r.ActivationAutoOptim);

    edFichierAlimentPrinc->setText(q(r.FichierAlimentPrinc));
    edFichierAlimentSec->setText(q(r.FichierAlimentSec));
    edRepModele->setText(q(r.RepertoireModeles));
    edRepEnrRations->setText(q(r.RepertoireRations));
    // The four paths as loaded, kept apart from the edit fields so later code can tell which ones
    // the user changed.
    m_cheminsCharges = {r.FichierAlimentPrinc, r.FichierAlimentSec, r.RepertoireModeles, r.RepertoireRations};
    udNbLignes->setValue(r.NbLignesParRation);
    InfoUtilisateur->setText(q(r.Nom));
    InfoSociete->setText(q(r.Societe));
    // The stored address and mail text use CRLF line breaks; the memo works with LF alone.
    InfoAdresse->setPlainText(q(r.Adresse).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    InfoEMail->setText(q(r.Email));
    InfoTel->setText(q(r.Telephone));
    InfoFax->setText(q(r.Fax));
    edDestMail->setText(q(r.MailDestinataires));
    MemoTexteMail->setPlainText(q(r.MailTexte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EditionIdentifiant->setText(q(r.IdSociete));
    EditionLigneComm1->setText(q(r.Ligne1Commentaire));
    EditionLigneComm2->setText(q(r.Ligne2Commentaire));
    // FichierLogo is a file name inside the data folder; ChargerApercuLogo builds the full path
    // from it, so it must be set first.
    FichierLogo = r.FichierLogo;
    CommEditionExpert->setText(q(r.LigneCommentaireExpert));
    ChargerApercuLogo();

    cbCalculLaitPermis->setChecked(r.ProdPermiseHorsCoef);
    cbCaprinsIngestTheorique->setChecked(r.RecoIngestionTheoriqueCaprins);
    cbDisplayFidelior->setChecked(r.AfficherLabelQualite);
    clPlanDistriLaitObjectif->setChecked(r.PlanLaitObjectif);
    cbSeuilCinqPourc->setChecked(r.EditionExpertSeuil5);
    cbTypeFourrage->setCurrentIndex(r.PlanFourragesEnMB ? 1 : 0);

    // Fifteen value rows; a stored list shorter than that leaves the remaining rows blank.
    for (std::size_t i = 0; i < edVal.size(); ++i) {
        edVal[i]->setText(q(i < r.LibellesValeurs.size() ? r.LibellesValeurs[i] : std::string()));
        edUnitVal[i]->setText(q(i < r.UnitesValeurs.size() ? r.UnitesValeurs[i] : std::string()));
    }

    // The loading fired the handlers.
    FichiersAlimentChanges = MonnaiesChangees = TauxChange = DecimalesChangees = false;
    AffichageM2Change = AffichageOptimChange = LangueChangee = false;
    m_chargement = false;
}

// Shows the logo from the data folder, or nothing when there is no name, no application object, no
// such file, or a picture Qt cannot read.
void TFmConfigurationOptions::ChargerApercuLogo()
{
    InfoLogo->clear();
    if (FichierLogo.empty() || !RatApp)
        return;
    const std::string fichier = RatApp->RepertoireData + FichierLogo;
    QImage image;
    if (vx::fs::fileExists(fichier) && image.load(q(fichier)))
        InfoLogo->setPixmap(QPixmap::fromImage(image).scaled(InfoLogo->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                            Qt::SmoothTransformation));
}

// True when either field differs from the name the open feed file holds; with no feed file open
// both names are compared with empty, so any non-empty path counts as a change.
void TFmConfigurationOptions::edFichierAlimentChange()
{
    const TESFichierAliment* ouverts = RatApp ? RatApp->FichierAliment.get() : nullptr;
    const std::string princ = ouverts ? ouverts->NomFichierPrinc : std::string();
    const std::string sec = ouverts ? ouverts->NomFichierSec : std::string();
    FichiersAlimentChanges =
        edFichierAlimentPrinc->text().toStdString() != princ || edFichierAlimentSec->text().toStdString() != sec;
}

void TFmConfigurationOptions::edLibM2Change()
{
    // The checkbox caption is the fixed text followed by the second currency's current label, so
    // it follows each keystroke in edLibM2.
    cbDisplayM2->setText(TexteQt(100110) + u' ' + edLibM2->text());
}

// Rebuilds the sample conversion from both symbols and the rate text as typed; any of the three
// fields marks both the rate and the currencies as changed, even when only a symbol was edited.
void TFmConfigurationOptions::ExempleConversionChange()
{
    lbExempleConversion->setText(q(TexteExempleConversion(edSymbM1->text().toStdString(),
                                                          edSymbM2->text().toStdString(),
                                                          edCoefficient->text().toStdString())));
    TauxChange = true;
    MonnaiesChangees = true;
}

void TFmConfigurationOptions::tbDecChange(QSlider* TrackBar, QLabel* Nombre)
{
    Nombre->setNum(TrackBar->value());
    DecimalesChangees = true;
    MonnaiesChangees = true;
}

// Pas gives the direction only (above 0 up, below 0 down); PasKgPrix picks the next basis from the
// current one, so a step does not always add 1.
void TFmConfigurationOptions::udKgClick(UpDownKg* UpDown, int Pas)
{
    // The up-down only hands its steps over; the dialog moves it.
    if (Pas == 0 || m_chargement)
        return;
    const int avant = UpDown->value();
    const int apres = PasKgPrix(avant, Pas > 0);
    // At a bound the next basis equals the current one, and nothing is marked as changed.
    if (apres == avant)
        return;
    // m_chargement is raised around setValue so that a step arriving during the change is ignored
    // instead of stepping again.
    m_chargement = true;
    UpDown->setValue(apres);
    m_chargement = false;
    MonnaiesChangees = true;
    // Only the second currency's basis marks the rate as changed; currency 3's basis counts among
    // the currencies alone.
    if (UpDown == udKgM2)
        TauxChange = true;
}

void TFmConfigurationOptions::cbDisplayM2Click()
{
    // Flipped rather than set: checking and then unchecking leaves the flag false, since the
    // display has ended where it started. Loading can flip it too, which is why ChargerControles
    // clears it afterwards.
    AffichageM2Change = !AffichageM2Change;
}

void TFmConfigurationOptions::cbDisplayFideliorClick()
{
    // The quality-label logo of the custom-feed sheet: read at its next print, no
    // screen to refresh.
}

void TFmConfigurationOptions::cbAffichageOptimClick()
{
    AffichageOptimChange = true;
}

void TFmConfigurationOptions::cbLangueChange()
{
    LangueChangee = true;
}

// Pairs of description and pattern joined by '|': .ali feed files first, then all files.
std::string TFmConfigurationOptions::FiltreFichierAliment()
{
    return Texte(100215) + " (*.ali)|*.ali|" + Texte(100217) + " (*.*)|*.*";
}

std::string TFmConfigurationOptions::FiltreLogo()
{
    return Texte(100217) + " (bmp, jpg, jpeg)|*.bmp;*.jpg;*.jpeg|Bitmap (bmp)|*.bmp|Jpeg (jpg, jpeg)|*.jpg;*.jpeg";
}

void TFmConfigurationOptions::btFichierAlimentClick(QLineEdit* Champ)
{
    vx::ui::FileDialogRequest demande;
    // The dialog's title is the label of the field it fills, main or second feed file.
    demande.title = Texte(Champ == edFichierAlimentPrinc ? 18018 : 18019);
    demande.filter = FiltreFichierAliment();
    demande.defaultExtension = "ali";
    const std::string actuel = Champ->text().toStdString();
    // With a path already entered, the dialog opens in its folder with its name preselected; an
    // empty field lets the dialog choose where to start.
    if (!actuel.empty()) {
        demande.initialDirectory = std::filesystem::path(actuel).parent_path().string();
        demande.fileName = vx::fs::fileName(actuel);
    }
    if (const auto chemin = vx::ui::ui().askOpenFile(demande))
        Champ->setText(q(*chemin));
}

void TFmConfigurationOptions::btRepertoireClick(QLineEdit* Champ)
{
    // A cancelled folder choice returns an empty string, which leaves the field as it was.
    const QString dossier = QFileDialog::getExistingDirectory(this, QString(), Champ->text());
    if (!dossier.isEmpty())
        Champ->setText(dossier);
}

void TFmConfigurationOptions::btChangeLogoClick()
{
    if (!RatApp)
        return;
    vx::ui::FileDialogRequest demande;
    demande.title = Texte(18014);
    demande.filter = FiltreLogo();
    const auto choisi = vx::ui::ui().askOpenFile(demande);
    // A cancelled or empty choice changes nothing, neither the files nor FichierLogo.
    if (!choisi || choisi->empty())
        return;
    const auto erreur = [](int id, const std::string& chemin) {
        vx::ui::ui().message(Texte(id) + " " + chemin, vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
    };
    QImage image;
    // The file is read as a picture first, so that only a readable image is copied into the data
    // folder.
    if (!image.load(q(*choisi))) {
        erreur(kIdImageIlisible, *choisi);
        return;
    }

    // The chosen file is never deleted: it is copied beside the settings under a
    // temporary name, which then replaces the logo of that name; the previous
    // logo goes only once the new one is in place, and only when it is another file.
    const std::string nouveau = "LogoEdition" + vx::fs::extension(*choisi);
    const std::string cible = RatApp->RepertoireData + nouveau;
    std::error_code ec;
    // When the chosen file already is the target, it is left in place; equivalent also returns
    // false when the target does not exist yet, and the copy then goes ahead.
    if (!std::filesystem::equivalent(*choisi, cible, ec)) {
        const std::string temporaire = cible + ".tmp";
        // The copy goes to a temporary name first, so a failed copy leaves the current logo
        // untouched.
        if (!vx::fs::copyFile(*choisi, temporaire, true)) {
            erreur(kIdLogoNonCopie, cible);
            return;
        }
        // The rename replaces any existing file of the target name; if it fails, the temporary
        // copy is removed and the previous logo stays in use.
        std::filesystem::rename(temporaire, cible, ec);
        if (ec) {
            vx::fs::removeFile(temporaire);
            erreur(kIdLogoNonCopie, cible);
            return;
        }
    }
    // The old file is deleted only when its name differs, for example a .bmp replaced by a .jpg,
    // and not when the user picked that very file from the data folder.
    if (!FichierLogo.empty() && FichierLogo != nouveau) {
        const std::string ancien = RatApp->RepertoireData + FichierLogo;
        if (!std::filesystem::equivalent(ancien, *choisi, ec))
            vx::fs::removeFile(ancien);
    }
    // The name is set and the preview redrawn only after the file is in place, so an error above
    // leaves both as they were.
    FichierLogo = nouveau;
    ChargerApercuLogo();
}

void TFmConfigurationOptions::spEffacerClick()
{
    // Cleared, the logo is forgotten: the print-outs show none from now on.
    InfoLogo->clear();
    // Only the name is cleared and nothing is deleted; the file in the data folder stays until a
    // new logo of another name replaces it.
    FichierLogo.clear();
}

bool TFmConfigurationOptions::eventFilter(QObject* objet, QEvent* evenement)
{
    // The rate takes digits and the decimal separator, either separator typed
    // giving the machine's; editing keys pass, any other character is dropped.
    // Pasted text is not filtered: the close check refuses what is no number.
    if (objet == edCoefficient && evenement->type() == QEvent::KeyPress) {
        auto* touche = static_cast<QKeyEvent*>(evenement);
        const QString texte = touche->text();
        // Ctrl and Meta shortcuts (copy, paste, undo) and keys that produce no text go on to the
        // field unchanged.
        if (texte.isEmpty() || (touche->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        if (texte.size() == 1 && (texte[0] < QLatin1Char(' ') || texte[0] == QChar(0x7F)))
            return false; // backspace, enter, escape, delete
        const QChar sep = separateurDecimal();
        QString saisie;
        // Each character is checked in turn: ASCII digits are kept, any of the three separators
        // becomes the machine's own, and any other character drops the whole key press.
        for (QChar c : texte) {
            if (c.isDigit() && c.unicode() < 128)
                saisie += c;
            else if (c == sep || c == QLatin1Char('.') || c == QLatin1Char(','))
                saisie += sep;
            else
                return true;
        }
        // When nothing had to be translated the key goes on to the field's own handling; otherwise
        // the translated text is inserted in place of any selection and the key is consumed. With
        // ',' as separator, typing '.' inserts ','.
        if (saisie == texte)
            return false;
        edCoefficient->insert(saisie);
        return true;
    }
    // Events for other objects, and the rate field's other events, go to the base class.
    return TFmModale::eventFilter(objet, evenement);
}
