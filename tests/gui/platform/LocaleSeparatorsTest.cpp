// The number separators the program starts with under a user's locale that the
// C library of the machine may not have: a French user gets the decimal comma.
#include "platform/qt/LocaleSeparators.h"
#include "platform/text/NumberFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// An environment variable set for the test and put back after it.
class Variable {
public:
    Variable(const char* nom, const char* valeur) : m_nom(nom)
    {
        if (const char* v = std::getenv(nom))
            m_avant = v;
        ::setenv(nom, valeur, 1);
    }
    ~Variable()
    {
        if (m_avant)
            ::setenv(m_nom, m_avant->c_str(), 1);
        else
            ::unsetenv(m_nom);
    }

private:
    const char* m_nom;
    std::optional<std::string> m_avant;
};

TEST(LocaleSeparators, TheUsersLocaleGivesTheSeparatorsWithOrWithoutTheCLibrarysData)
{
    const char decimal = vx::FormatSettings::decimalSeparator(), groupe = vx::FormatSettings::thousandSeparator();
    struct Cas {
        const char* nom;
        QLocale locale;
        char decimal, groupe;
    };
    const Cas cas[] = {
        {"fr_FR.UTF-8", QLocale(QLocale::French, QLocale::France), ',', ' '},
        {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany), ',', '.'},
        {"en_US.UTF-8", QLocale(QLocale::English, QLocale::UnitedStates), '.', ','},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // What the program starts with: the user's locale in the environment,
        // Qt's answer for it beside; whether the C library knows it or not.
        Variable lcAll("LC_ALL", c.nom);
        vx::FormatSettings::setDecimalSeparator('?');
        vx::FormatSettings::setThousandSeparator('?');
        vx::qt::initNumberSeparators(c.locale);
        EXPECT_EQ(vx::FormatSettings::decimalSeparator(), c.decimal);
        EXPECT_EQ(vx::FormatSettings::thousandSeparator(), c.groupe);
    }
    vx::FormatSettings::setDecimalSeparator(decimal);
    vx::FormatSettings::setThousandSeparator(groupe);
}

} // namespace
