#pragma once
// Catches the warnings Qt writes when an item view is handed an editor it no
// longer holds ("commitData called with an editor that does not belong to this
// view", "closeEditor called ..."): a typed text that went nowhere. Every other
// message goes on to the handler that was installed before.
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

class AvertissementsVue {
public:
    AvertissementsVue()
    {
        messages().clear();
        precedent() = qInstallMessageHandler(&capter);
    }
    ~AvertissementsVue() { qInstallMessageHandler(precedent()); }
    AvertissementsVue(const AvertissementsVue&) = delete;
    AvertissementsVue& operator=(const AvertissementsVue&) = delete;

    // The warnings caught since the last call, then forgotten.
    std::vector<std::string> lus()
    {
        std::vector<std::string> v;
        v.swap(messages());
        return v;
    }

private:
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }
    static QtMessageHandler& precedent()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static void capter(QtMsgType type, const QMessageLogContext& contexte, const QString& texte)
    {
        if (texte.contains(QLatin1String("does not belong to this view")))
            messages().push_back(texte.toStdString());
        else if (precedent())
            precedent()(type, contexte, texte);
    }
};
