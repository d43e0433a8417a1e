#pragma once
// What the feed import and export dialogs run, without the windows: the feed
// file is read into a table of their own, its password asked, the text read or
// written, the feed file saved and the feed library reloaded from it.
#include <string>

class TImportFichierAli;

// What the runs ask of the windows.
class TTransfertAlimentsHote {
public:
    virtual ~TTransfertAlimentsHote() = default;
    // The protected-file prompt with that label text id; true once the expected password is typed.
    virtual bool DemanderMotDePasse(int idLibelle, const std::string& motDePasseAttendu) = 0;
    // The main window's save of the open principal (secondary) feed file; true when saved.
    // By default the feed data module saves it.
    virtual bool EnregistrerFichierPrinc();
    virtual bool EnregistrerFichierSec();
};

enum class ResultatTransfert {
    Fait,     // done and reported
    Echec,    // failed and reported
    Annule,   // the password was not given: nothing done, nothing said
    Incomplet // source or destination missing, reported; nothing done
};

// The import run. A destination without extension gets ".ali" (Destination is
// updated). The destination is read first: one that exists but cannot be read is
// refused, never overwritten. An open library file with unsaved changes is saved
// first, and the library is reloaded afterwards.
ResultatTransfert ImporterAliments(const std::string& Source, std::string& Destination, int ModeNumerotation,
                                   TImportFichierAli& Lecteur, TTransfertAlimentsHote& Hote);

// The export run. A destination without extension gets ".csv". An open library
// file with unsaved changes is saved first; a source that cannot be read wholly
// fails the export.
ResultatTransfert ExporterAliments(const std::string& Source, std::string& Destination, TTransfertAlimentsHote& Hote);

// The two names designate the same file (the first one not empty).
bool MemeFichierAliment(const std::string& a, const std::string& b);

// The boxes "open principal file" and "open secondary file" of a dialog side, as
// the dialog opens with that name in the side's edit.
struct TCasesFichierOuvert {
    bool Princ = false;       // ticked
    bool Sec = false;
    bool PrincActif = false;  // enabled
    bool SecActif = false;
    bool EditActif = true;    // the side's edit and browse button
};
TCasesFichierOuvert CasesFichierOuvert(const std::string& Edit, const std::string& NomPrinc, const std::string& NomSec);
// After a click on the principal (Principal) or secondary box, now ticked or not.
TCasesFichierOuvert CasesApresClic(bool Principal, bool Coche, const std::string& NomPrinc, const std::string& NomSec);
