#pragma once
// What the feed data module asks of the windows: the password prompt, pointing
// at the feed number, refreshing the feed table screen, the file names in the
// status bar and the selectors the feed filter reads. The main window provides
// it; tests fake it. Every member has a harmless default.
#include <string>

// The selectors of the open feed table screen or feed picker.
struct TFiltreAliments {
    std::string Categorie; // ALI_CAT must equal it; empty keeps every feed
    std::string CodeType;  // ALI_TYPE must equal it; empty keeps every feed
    int Fichier = 0;       // 1 feeds below 1000, 2 from 1000, 0 both
};

class TDmAlimentsHote {
public:
    virtual ~TDmAlimentsHote() = default;
    // Shows the feed-file password prompt with that label text id and expected
    // password; true when the right password was typed (OK).
    virtual bool DemanderMotDePasse(int idLibelle, const std::string& motDePasseAttendu) = 0;
    // Focuses the feed number on the open feed card, else on the feed table screen.
    virtual void PointerNumeroAliment() {}
    // The open feed table screen refreshes its view after a post.
    virtual void RafraichirListeAliments() {}
    // The main window shows the feed file names again.
    virtual void ShowFeedFileNames() {}
    // The selectors of the open feed screen or picker; null when neither is open.
    virtual const TFiltreAliments* FiltreAliments() const { return nullptr; }
};
