#pragma once

#include <QString>

// The operator's help: one page per page of the main window, opened in the desktop's browser.
// The base address comes from Options/HilfeURL of the configuration file (the family's help
// wiki, e.g. "https://hilfe.example.de/wiki"); without it the pages shipped with the program are
// opened from the folder "help" next to the program file.
namespace HelpPages {

enum class Page
{
    Overview,        // "Druck-Jobs Übersicht"
    FormSettings,    // "Formular-Einstellungen"
    GeneralSettings, // "Allgemeine Einstellungen"
    Designer,        // the template designer
};

// The help page title of a window page, e.g. "Spoolex_Bedienungsanleitung_Hauptfenster".
QString title(Page page);

// The wiki address: the base, followed by "/index.php?title=" and the title unchanged when the
// title is not empty; the base itself for an empty title.
QString wikiAddress(const QString &base, const QString &title);

// The address of a shipped page in `helpFolder`: "<title>.html", or the folder's "index.html"
// for an empty title or a title without a page of its own. A file:// address.
QString shippedAddress(const QString &helpFolder, const QString &title);

// The folder of the shipped pages: "help" next to the program file in `programFolder`, or, for an
// installed program, "../share/spoolex/help" from there.
QString shippedFolder(const QString &programFolder);

// Options/HilfeURL of the configuration file; empty when missing or blank.
QString configuredBase(const QString &iniPath);

// The address to open for `title`: the wiki when a base is configured, else the shipped page.
QString address(const QString &configuredBase, const QString &helpFolder, const QString &title);

// Hands the address to the desktop (xdg-open on Linux desktops). Whether a browser opens is not
// reported; there is nothing the operator could do about it here.
void open(const QString &address);

} // namespace HelpPages
