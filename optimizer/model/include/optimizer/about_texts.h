#pragma once

#include <string>

// The fixed texts of the About sheet and how the program's version goes into them.
namespace qv {

// The caption is text 32869 of optimizer_texts.h.
constexpr char kAboutGeneralTitle[] = "Allgemein";
constexpr char kAboutSystemInfoTitle[] = "System Info";

constexpr char kVersionPlaceholder[] = "@VERSION@";
constexpr char kAboutProductText[] =
    "Velbrook Quorvane 2004\nVersion @VERSION@\nFür Windows® 95/98/ME/NT4/2000/XP";
constexpr char kAboutCopyright[] = "Copyright © 2004 Velbrook. Quorvane ist eine Marke von Velbrook.";
// One line of exactly kAboutWarningLength characters (not bytes: the umlauts take two in UTF-8).
constexpr char kAboutWarning[] =
    "Warnung: Dieses Programm ist durch Urheberrechte und internationale Verträge geschützt. "
    "Unerlaubte Vervielfältigung oder Verbreitung dieses Programms oder eines Teiles davon kann zivil- "
    "und strafrechtliche Folgen nach sich ziehen und wird im Rahmen der gesetzlichen Möglichkeiten verfolgt.";
constexpr size_t kAboutWarningLength = 289;
constexpr char kAboutLinkText[] = "Besuchen Sie unsere Homepage";
constexpr char kHomePage[] = "https://www.velbrook.example/";
constexpr char kCopyButtonText[] = "Kopieren zur Zwischenablage";
constexpr char kFactsNameColumn[] = "Daten";
constexpr char kFactsValueColumn[] = "Wert";

// The version as the sheet shows it: the record's "3,0,0,17" with full stops for the commas and
// without blanks, "3.0.0.17".
std::string VersionForDisplay(const std::string& versionText);

// The product text with "@VERSION@" replaced by the shown version; without a version record the
// text stays as it is, placeholder and all.
std::string ProductTextWithVersion(const std::string& text, const std::string* versionText);

} // namespace qv
